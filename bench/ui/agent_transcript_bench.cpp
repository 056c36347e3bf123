// The agent transcript of 500, 1,000 and 4,000 items, shown in a window: one more line of
// the assistant shown and repainted (first argument 1; target: at most 1 ms, the same at
// every length), or the last answer grown by a few words as it streams (2), beside the
// same transcript shown again unchanged as the anchor (0). The binary's main makes the
// offscreen application.

#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QVBoxLayout>

#include "editor/ui/agent_transcript.h"

namespace {

dad::Conversation longConversation(int items) {
  dad::Conversation conv;
  for (int i = 0; i < items; ++i) {
    switch (i % 4) {
      case 0: conv.items.emplace_back(dad::UserItem{"make row " + std::to_string(i) + " darker", {}}); break;
      case 1: conv.items.emplace_back(dad::AssistantItem{"m" + std::to_string(i), "Looking at the layers first."}); break;
      case 2:
        conv.items.emplace_back(dad::ToolItem{dad::ToolCall{"t" + std::to_string(i), "mcp__dadoderov__quv_apply_op",
                                                            R"({"op":{"op":"fill"}})", dad::ToolStatus::Ok, {}}});
        break;
      default: conv.items.emplace_back(dad::AssistantItem{"n" + std::to_string(i), "Done."}); break;
    }
  }
  conv.running = true;
  return conv;
}

void BM_AgentTranscriptAppend(benchmark::State& st) {
  QWidget window;
  window.resize(320, 600);
  auto* layout = new QVBoxLayout(&window);
  auto* transcript =
      new dad::AgentTranscript([](std::string_view key, const std::vector<std::string>&) { return std::string(key); });
  layout->addWidget(transcript);
  window.show();
  dad::Conversation conv = longConversation(static_cast<int>(st.range(1)));
  transcript->show(conv);
  QApplication::processEvents();
  const bool append = st.range(0) == 1, grow = st.range(0) == 2;
  std::string& answer = std::get<dad::AssistantItem>(conv.items.back()).text;
  const std::string before = answer;
  int n = 0;
  for (auto _ : st) {
    if (append) conv.items.emplace_back(dad::AssistantItem{"a" + std::to_string(++n), "One more line."});
    if (grow) answer += " and a few more words";
    transcript->show(conv);
    window.repaint();
    QApplication::processEvents();
    if (append || grow) {
      st.PauseTiming();
      if (append) conv.items.pop_back();
      if (grow && answer.size() > 2000) {
        answer = before;
        transcript->show(conv);
      }
      if (append) transcript->show(conv);
      QApplication::processEvents();
      st.ResumeTiming();
    }
  }
}
BENCHMARK(BM_AgentTranscriptAppend)
    ->Args({0, 500})
    ->Args({1, 500})
    ->Args({0, 1000})
    ->Args({1, 1000})
    ->Args({2, 1000})
    ->Args({0, 4000})
    ->Args({1, 4000})
    ->Args({2, 4000})
    ->Unit(benchmark::kMicrosecond);

// "Show all" on a 10 MB reply and one resize of the transcript, each repainted (argument
// 1), beside the same reply shown cut to its head and repainted after the same resize as
// the anchor (0). Target: at most a frame's worth beside the anchor, not seconds.
void BM_AgentTranscriptShowAll(benchmark::State& st) {
  std::string reply;
  for (int i = 0; reply.size() < (10u << 20); ++i)
    reply += "Line " + std::to_string(i) + " of the reply, long enough to wrap once at this width or so.\n";
  dad::Conversation conv;
  conv.items.emplace_back(dad::UserItem{"describe everything", {}});
  conv.items.emplace_back(dad::AssistantItem{"m", reply});
  const bool whole = st.range(0) == 1;
  for (auto _ : st) {
    st.PauseTiming();
    auto window = std::make_unique<QWidget>();
    window->resize(320, 600);
    auto* layout = new QVBoxLayout(window.get());
    auto* transcript = new dad::AgentTranscript(
        [](std::string_view key, const std::vector<std::string>&) { return std::string(key); });
    layout->addWidget(transcript);
    window->show();
    transcript->show(conv);
    QApplication::processEvents();
    st.ResumeTiming();
    if (whole) Q_EMIT transcript->clicked(transcript->model()->index(1, 0));
    window->repaint();
    QApplication::processEvents();
    window->resize(260, 600);
    window->repaint();
    QApplication::processEvents();
    st.PauseTiming();
    window.reset();
    st.ResumeTiming();
  }
}
BENCHMARK(BM_AgentTranscriptShowAll)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
