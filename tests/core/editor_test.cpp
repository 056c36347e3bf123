/*
 * Follows changes through the editor's undo history and through transactions that gather several
 * commands into one step. Most tests use commands that push a label onto the document's slices, so
 * the list shows which changes are applied and in what order. A transaction runs its commands on
 * the document at once, then either records them as one step on commit or takes them back when
 * destroyed. Later tests check which cels the editor reports as written between two revisions, and
 * how a byte limit drops old steps and frees their images.
 */
#include "editor/core/model/editor.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <stdexcept>

using namespace dad;

namespace {

using Ids = std::vector<std::string>;

// A command that appends its label to the document's slices (a visible, ordered list).
Command mark(const std::string& label) {
  return Command{label,
                 [label](Document& doc, LayerStack&) {
                   Slice s;
                   s.id = label;
                   doc.slices.push_back(s);
                 },
                 [label](Document& doc, LayerStack&) {
                   // Stops before back() is called on an empty list. ASSERT macros return from the
                   // enclosing function, which works here because the lambda returns void.
                   ASSERT_FALSE(doc.slices.empty());
                   EXPECT_EQ(doc.slices.back().id, label) << "undone out of order";
                   doc.slices.pop_back();
                 },
                 false,
                 std::nullopt};
}

Ids marks(const Document& doc) {
  Ids out;
  for (const auto& s : doc.slices) out.push_back(s.id);
  return out;
}

}  // namespace

TEST(EditorTest, KeepsTheNewestHundredSteps) {
  Editor editor(Document{});
  EXPECT_EQ(editor.limit(), undoLimit);
  // With 101 steps and room for 100, m0 falls off the history, and 100 undos can then go back no
  // further than the state after m0.
  for (int i = 0; i < 101; ++i) editor.apply(mark("m" + std::to_string(i)));
  EXPECT_EQ(editor.undoStack().size(), 100u);
  EXPECT_EQ(editor.undoStack().front().name, "m1") << "the oldest is dropped";
  for (int i = 0; i < 100; ++i) ASSERT_TRUE(editor.undo());
  EXPECT_EQ(marks(editor.doc()), Ids{"m0"}) << "the dropped step stays applied";
  const auto revision = editor.revision();
  EXPECT_FALSE(editor.canUndo());
  EXPECT_FALSE(editor.undo());
  EXPECT_EQ(editor.revision(), revision) << "a refused undo changes nothing";

  Editor small(Document{}, 2);
  for (auto m : {"a", "b", "c"}) small.apply(mark(m));
  EXPECT_EQ(small.undoStack().size(), 2u);
}

TEST(EditorTest, UndoRedoAndRecordingAfterAnUndo) {
  Editor editor(Document{});
  editor.apply(mark("a"));
  editor.apply(mark("b"));
  EXPECT_TRUE(editor.undo());
  EXPECT_EQ(marks(editor.doc()), Ids{"a"});
  EXPECT_TRUE(editor.canRedo());
  EXPECT_TRUE(editor.redo());
  EXPECT_EQ(marks(editor.doc()), (Ids{"a", "b"}));
  EXPECT_FALSE(editor.redo());

  EXPECT_TRUE(editor.undo());
  // If the undone step b could still be redone after this, it would run on a document that now
  // holds c, a state it was not made for.
  editor.apply(mark("c"));
  EXPECT_FALSE(editor.canRedo()) << "recording empties the redo stack";
  EXPECT_FALSE(editor.redo());
  EXPECT_EQ(marks(editor.doc()), (Ids{"a", "c"}));
}

TEST(EditorTest, ToggleFlipsBetweenTheLastTwoStates) {
  Editor editor(Document{});
  editor.apply(mark("a"));
  editor.apply(mark("b"));
  // The toggle chooses its direction from this flag, so repeated calls swap between {a} and {a, b}
  // and do not walk back to the empty document.
  EXPECT_FALSE(editor.lastWasUndo());
  EXPECT_TRUE(editor.toggleLastState());  // after a record: undo
  EXPECT_EQ(marks(editor.doc()), Ids{"a"});
  EXPECT_TRUE(editor.lastWasUndo());
  EXPECT_TRUE(editor.toggleLastState());  // after an undo: redo
  EXPECT_EQ(marks(editor.doc()), (Ids{"a", "b"}));
  EXPECT_TRUE(editor.toggleLastState());  // after a redo: undo
  EXPECT_EQ(marks(editor.doc()), Ids{"a"});
}

TEST(EditorTest, RevisionAndTheRecordCallback) {
  Editor editor(Document{});
  int recorded = 0;
  editor.setOnRecord([&] { ++recorded; });
  EXPECT_EQ(editor.revision(), 0);

  editor.apply(mark("a"));
  EXPECT_EQ(editor.revision(), 1);
  // The caller makes the change before handing over the command. Without this slice, the later
  // undo of "pre" would find "a" on top and fail.
  editor.doc().slices.push_back(Slice{"pre", "", 0, 0, 1, 1, true});
  editor.pushApplied(mark("pre"));
  EXPECT_EQ(marks(editor.doc()), (Ids{"a", "pre"})) << "pushApplied does not run the command";
  EXPECT_EQ(editor.revision(), 2);
  editor.touch();
  EXPECT_EQ(editor.revision(), 3);
  editor.undo();
  editor.redo();
  // Undo and redo each raise the revision, taking it from 3 to 5, so a revision counts changes and
  // does not identify a state.
  EXPECT_EQ(editor.revision(), 5);
  EXPECT_EQ(recorded, 2) << "only records call back";

  editor.undo();
  editor.reset(createDocument(3, 3));
  // The undo made it 6 and the reset 7. Reset clears the history but not the counter, so a
  // revision remembered from before cannot match the new document.
  EXPECT_EQ(editor.revision(), 7);
  EXPECT_FALSE(editor.canUndo() || editor.canRedo() || editor.lastWasUndo());
  EXPECT_EQ(editor.doc().width, 3);
  EXPECT_EQ(recorded, 2);

  // An empty function switches the callback off. Calling an empty std::function throws, so the
  // next apply also shows that the editor tests for it.
  editor.setOnRecord({});
  editor.apply(mark("b"));
  EXPECT_EQ(recorded, 2);
}

TEST(EditorTest, DocumentStaysTheSameObjectAcrossReset) {
  Editor editor(createDocument(2, 2));
  Document* held = &editor.doc();
  // Reset has to put the new contents into the existing document object, because callers may keep
  // its address.
  editor.reset(createDocument(5, 5));
  EXPECT_EQ(&editor.doc(), held);
  EXPECT_EQ(held->width, 5);
}

TEST(TransactionTest, RunsAtOnceAndCommitsOneStep) {
  Editor editor(Document{});
  {
    Transaction tx(editor);
    // Code written against this interface can work on an editor or a transaction without knowing
    // which one it was given.
    OpContext& context = tx;
    context.apply(mark("a"));
    context.apply(mark("b"));
    EXPECT_EQ(marks(editor.doc()), (Ids{"a", "b"})) << "applied at once";
    EXPECT_EQ(editor.revision(), 0) << "not recorded yet";
    EXPECT_EQ(tx.steps(), 2u);
    EXPECT_TRUE(tx.commit("moveLayers"));
    // After a commit the transaction holds nothing, so its destructor at the end of this block has
    // nothing to roll back.
    EXPECT_TRUE(tx.empty());
  }
  EXPECT_EQ(marks(editor.doc()), (Ids{"a", "b"})) << "committing runs nothing twice";
  ASSERT_EQ(editor.undoStack().size(), 1u);
  EXPECT_EQ(editor.undoStack().back().name, "moveLayers");
  EXPECT_EQ(editor.revision(), 1);

  editor.undo();
  EXPECT_TRUE(editor.doc().slices.empty()) << "one step takes back both, newest first";
  editor.redo();
  EXPECT_EQ(marks(editor.doc()), (Ids{"a", "b"}));
  Transaction idle(editor);
  EXPECT_FALSE(idle.commit("nothing"));
  EXPECT_EQ(editor.undoStack().size(), 1u);
  // Commit, undo and redo make three; the empty commit adds neither a step nor a revision.
  EXPECT_EQ(editor.revision(), 3);
}

TEST(TransactionTest, RollsBackInItsDestructorAndSwallowsTouches) {
  Editor editor(Document{});
  editor.apply(mark("kept"));
  {
    Transaction tx(editor);
    tx.apply(mark("a"));
    tx.apply(mark("b"));
    tx.touch();
    EXPECT_EQ(editor.revision(), 1) << "touch is not passed on";
  }
  EXPECT_EQ(marks(editor.doc()), Ids{"kept"}) << "undone newest first";
  // The rollback is not a recorded change, so the revision stays at the 1 that "kept" produced.
  EXPECT_EQ(editor.revision(), 1);
  EXPECT_EQ(editor.undoStack().size(), 1u);

  try {
    Transaction tx(editor);
    tx.apply(mark("e"));
    // Unwinding destroys the transaction before the handler runs, so the document is already
    // restored when the test continues.
    throw std::runtime_error("fault");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(marks(editor.doc()), Ids{"kept"}) << "an exception rolls back too";

  Transaction lone(editor);
  lone.apply(mark("only"));
  // With this option a single command keeps its own name, and the name passed to commit is not
  // used.
  EXPECT_TRUE(lone.commit("ignored", Transaction::Lone::AsItIs));
  EXPECT_EQ(editor.undoStack().back().name, "only");
}

TEST(TransactionTest, DirectCommandsPassOnUnrecordedButRollBack) {
  auto direct = [](const std::string& label) {
    Command c = mark(label);
    c.direct = true;
    return c;
  };
  Editor editor(Document{});
  editor.apply(direct("d0"));
  EXPECT_TRUE(editor.undoStack().empty()) << "a direct command records nothing";
  EXPECT_EQ(editor.revision(), 0);
  {
    Transaction tx(editor);
    tx.apply(direct("d1"));
    tx.apply(mark("s1"));
    // The direct command is remembered for rollback but does not count as a step.
    EXPECT_EQ(tx.steps(), 1u);
  }
  EXPECT_EQ(marks(editor.doc()), Ids{"d0"}) << "rollback takes direct changes back too";
  {
    Transaction tx(editor);
    tx.apply(direct("d1"));
    // A false result here means that no step was recorded, not that the changes were undone: d1 is
    // still in the document afterwards.
    EXPECT_FALSE(tx.commit("applyOps")) << "direct changes alone make no step";
  }
  EXPECT_EQ(marks(editor.doc()), (Ids{"d0", "d1"}));
  EXPECT_TRUE(editor.undoStack().empty());

  // Nested: the inner transaction hands its direct change to the outer one, which can
  // still take it back.
  {
    Transaction outer(editor);
    {
      Transaction inner(outer);
      inner.apply(direct("d2"));
      inner.apply(mark("s2"));
      EXPECT_TRUE(inner.commit("op"));
    }
    EXPECT_EQ(outer.steps(), 1u);
    // The outer transaction now holds both d2 and the step from the inner one. Its destructor must
    // undo s2 before d2, or the check in the undo function fails.
    EXPECT_FALSE(outer.empty());
  }
  EXPECT_EQ(marks(editor.doc()), (Ids{"d0", "d1"}));
}

namespace {

// The shape of a part editor: it records through another editor.
class ForwardingEditor : public OpContext {
 public:
  explicit ForwardingEditor(Editor& root) : root_(root) {}
  Document& doc() override { return root_.doc(); }
  void run(const CommandStep& step) override { root_.run(step); }
  void apply(Command command) override {
    // Just this path adds the prefix, so the name in the root's history tells whether a commit
    // went through apply or through pushApplied.
    command.name = "wrapped " + command.name;
    root_.apply(std::move(command));
  }
  void pushApplied(Command command) override { root_.pushApplied(std::move(command)); }

 private:
  Editor& root_;
};

}  // namespace

TEST(TransactionTest, CommitsThroughTheTargetsOwnApply) {
  Editor root(Document{});
  ForwardingEditor part(root);
  {
    Transaction tx(part);
    tx.apply(mark("a"));
    tx.commit("step");
  }
  ASSERT_EQ(root.undoStack().size(), 1u);
  EXPECT_EQ(root.undoStack().back().name, "wrapped step");
  EXPECT_EQ(root.revision(), 1);
  EXPECT_TRUE(root.undo());
  // The root's apply runs the command it receives, although the transaction has already run it. A
  // second "a" would survive this single undo, so the empty list shows that the change was not
  // doubled.
  EXPECT_TRUE(root.doc().slices.empty());
}

// What each change wrote in place, as the render cache reads it between two builds.
TEST(EditorTest, WrittenSinceNamesTheCelsEachChangeWroteInPlace) {
  Document doc;
  doc.width = 2;
  doc.height = 2;
  auto layer = std::make_shared<Layer>();
  layer->id = "a";
  doc.layers.push_back(layer);
  // The document starts with a layer and a frame but no cel, so the first pixel delta writes to a
  // cel that is not there yet.
  doc.frames.push_back(std::make_shared<Frame>(Frame{"f1", 100, {}}));
  Editor editor(std::move(doc));
  const Ids a1{celKey("a", "f1")};
  auto rename = [] {
    return directLayerEditCommand("renameLayer", "a", [](Layer& l) { l.name = "b"; });
  };

  struct Case {
    const char* change;
    std::function<void(Editor&)> run;
    // An empty list means that no cel was written, while nullopt means that it is not known. A
    // cache that took the second for the first would go on showing old pixels.
    std::optional<Ids> written;
  };
  const std::vector<Case> cases = {
      {"a pixel delta names its cel", [](Editor& e) { e.apply(pixelDeltaCommand("a", "f1", {0}, {0}, {1})); }, a1},
      {"its undo and redo too",
       [](Editor& e) {
         // Undo and redo both write the cel, and repeated keys are kept, so the expected list
         // holds the same key twice.
         e.undo();
         e.redo();
       },
       Ids{a1[0], a1[0]}},
      {"a record change with a touch that says so names none",
       [&](Editor& e) {
         e.apply(rename());
         e.touch(noCelsWritten());
       },
       Ids{}},
      {"a plain touch does not say", [](Editor& e) { e.touch(); }, std::nullopt},
      {"nor does a command made elsewhere", [](Editor& e) { e.apply(mark("m")); }, std::nullopt},
      {"a transaction's step carries its commands and swallowed touches",
       [](Editor& e) {
         Transaction tx(e);
         tx.apply(pixelDeltaCommand("a", "f1", {1}, {0}, {2}));
         // The transaction does not pass the touch on at once, but what it says about cels must
         // reach the committed step.
         tx.touch(noCelsWritten());
         tx.commit("both");
       },
       a1},
      {"an unknown touch inside one spoils the step",
       [](Editor& e) {
         Transaction tx(e);
         tx.apply(pixelDeltaCommand("a", "f1", {1}, {2}, {3}));
         tx.touch();
         tx.commit("both");
       },
       std::nullopt},
      {"a reset does not say", [](Editor& e) { e.reset(e.doc()); }, std::nullopt},
  };
  // The cases share one editor and run in order, so they build on each other: pixel 1 goes from 0
  // to 2 in one case and from 2 to 3 in a later one.
  for (const Case& c : cases) {
    const std::int64_t before = editor.revision();
    c.run(editor);
    EXPECT_EQ(editor.writtenSince(before), c.written) << c.change;
    // A span that covers no change is known to be empty, even straight after a change that did not
    // say what it wrote.
    EXPECT_EQ(editor.writtenSince(editor.revision()), std::optional<Ids>(Ids{})) << c.change;
  }

  // Spans add up; one unknown change in a span makes it unknown; too old is unknown.
  std::int64_t from = editor.revision();
  editor.apply(pixelDeltaCommand("a", "f1", {0}, {0}, {1}));
  editor.apply(rename());
  editor.touch(noCelsWritten());
  EXPECT_EQ(editor.writtenSince(from), std::optional<Ids>(a1));
  editor.touch();
  EXPECT_EQ(editor.writtenSince(from), std::nullopt);
  from = editor.revision();
  // The editor remembers what was written for a limited number of revisions. After 5000 the start
  // of the span is forgotten and the answer is unknown, though every touch named no cels; the last
  // 10 can still be answered.
  for (int i = 0; i < 5000; ++i) editor.touch(noCelsWritten());
  EXPECT_EQ(editor.writtenSince(from), std::nullopt);
  EXPECT_EQ(editor.writtenSince(editor.revision() - 10), std::optional<Ids>(Ids{}));
}

namespace {

// Two unlinked cels (frames "a" and "b", images of their own) whose equal images share
// one buffer of `bytes`; each step gives both a new shared one.
struct SharedImages {
  Document doc;
  explicit SharedImages(std::size_t bytes) { install(doc, std::make_shared<Pixels>(bytes)); }
  // Each cel takes its frame name as image id, so the two share a buffer without counting as
  // linked.
  static void install(Document& target, const PixelsPtr& image) {
    for (const char* frame : {"a", "b"})
      target.cels.set(celKey("l", frame), std::make_shared<Cel>(Cel{"l", frame, frame, image}));
  }
  static Command replaceBoth(std::size_t bytes) {
    // The lambdas capture by copy, so the old image goes into a shared holder that the first one
    // fills and the second one reads. The holder also keeps that image alive for as long as the
    // command exists.
    auto before = std::make_shared<PixelsPtr>();
    auto after = std::make_shared<PixelsPtr>(std::make_shared<Pixels>(bytes));
    return Command{"replace",
                   [=](Document& target, LayerStack&) {
                     *before = getCel(target, "l", "a")->pixels;
                     install(target, *after);
                   },
                   [=](Document& target, LayerStack&) { install(target, *before); }, false, std::nullopt};
  }
};

}  // namespace

// The history counts the images only its steps keep (a shared one once) and the
// steps' own deltas; past the byte limit it drops the oldest steps, never the newest,
// and the dropped images are freed.
TEST(EditorTest, TheByteLimitDropsTheOldestStepsAndTheirImages) {
  constexpr std::size_t kImage = 1 << 20;
  SharedImages images(kImage);
  // A weak pointer watches the first image without keeping it alive.
  const std::weak_ptr<Pixels> first = getCel(images.doc, "l", "a")->pixels;
  // Moving the document matters: a copy left in images would go on holding the first buffer, and
  // it could not expire.
  Editor editor(std::move(images.doc));
  std::size_t limit = 3 * kImage;
  int trims = 0;
  // The limit is asked for through a function, so changing the variable later takes effect without
  // setting it again.
  editor.setByteLimit([&] { return limit; });
  editor.setOnTrimmed([&] { ++trims; });

  // The three replaced images add up to 3 MiB, exactly the limit, which is still allowed. The
  // image the document shows is not counted.
  for (int i = 0; i < 3; ++i) editor.apply(SharedImages::replaceBoth(kImage));
  EXPECT_EQ(editor.undoStack().size(), 3u) << "each step keeps one shared image, not two";
  EXPECT_EQ(trims, 0);
  // A fourth replaced image makes 4 MiB, so the oldest step goes and the total is back at 3 MiB.
  editor.apply(SharedImages::replaceBoth(kImage));
  EXPECT_EQ(editor.undoStack().size(), 3u);
  EXPECT_EQ(trims, 1);
  EXPECT_TRUE(first.expired()) << "the dropped step's image is freed";

  // Undone steps hold their images as redo steps.
  ASSERT_TRUE(editor.undo());
  Command delta = mark("delta");
  // Two undo steps keep 2 MiB and this delta adds 1 MiB, which just fits, provided the redo step
  // is dropped before the total is taken.
  delta.bytes = kImage;
  editor.apply(std::move(delta));  // the redo step goes, so nothing more is dropped
  EXPECT_EQ(editor.undoStack().size(), 3u);
  EXPECT_EQ(trims, 1);

  limit = 0;  // a lower setting holds from the next step, which stays
  editor.apply(mark("last"));
  EXPECT_EQ(editor.undoStack().size(), 1u);
  // Three steps were dropped together, yet the callback ran once for them all.
  EXPECT_EQ(trims, 2);
}

// A write in place copies the buffer the other image still shows: the document keeps
// both, so the steps keep no image and only their deltas count.
TEST(EditorTest, AnImageCopiedBeforeAWriteIsNoImageTheHistoryKeeps) {
  constexpr std::size_t kImage = 1 << 20;
  SharedImages images(kImage);
  Editor editor(std::move(images.doc));
  int trims = 0;
  // Half an image is the limit, so a single 1 MiB image counted against the history would already
  // drop a step.
  editor.setByteLimit([] { return kImage / 2; });
  editor.setOnTrimmed([&] { ++trims; });

  for (const char* frame : {"a", "b"}) editor.apply(pixelDeltaCommand("l", frame, {0}, {0}, {1}));
  // The buffers started out shared; different pointers show that a write to one cel did not change
  // the other.
  EXPECT_NE(getCel(editor.doc(), "l", "a")->pixels, getCel(editor.doc(), "l", "b")->pixels);
  EXPECT_EQ(editor.undoStack().size(), 2u);
  EXPECT_EQ(trims, 0);
}
