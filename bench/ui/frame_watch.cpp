// The clock of bench/first_frame.sh: watches the X display from before the program starts,
// follows every new top-level window from its creation with the DAMAGE extension, and
// grabs and hashes a window's pixels at each damage report, which costs a few
// milliseconds where a grab by another program costs tens. When the window whose name
// holds NAME has had no damage for SETTLE_MS (or TIMEOUT_MS have passed), prints the
// time of the first damage report after which it held the pixels it settled on, in
// nanoseconds of the wall clock (as `date +%s%N`), the CPU milliseconds the program had
// used by then (its process id read as a line from the standard input once it runs),
// and the number of reports.
//   dad_frame_watch NAME SETTLE_MS TIMEOUT_MS   (prints "ready" once it watches)
#include <poll.h>
#include <time.h>
#include <unistd.h>
#include <xcb/damage.h>
#include <xcb/xcb.h>
#include <xxhash.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

std::int64_t nowNs() {
  timespec t{};
  clock_gettime(CLOCK_REALTIME, &t);
  return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// The CPU milliseconds (user and system) the process has used, or -1.
long cpuMs(long pid) {
  if (pid <= 0) return -1;
  std::FILE* f = std::fopen(("/proc/" + std::to_string(pid) + "/stat").c_str(), "r");
  if (f == nullptr) return -1;
  char text[1024] = {};
  const std::size_t n = std::fread(text, 1, sizeof text - 1, f);
  std::fclose(f);
  const char* after = std::strrchr(text, ')');
  if (n == 0 || after == nullptr) return -1;
  long user = 0, system = 0;
  // Fields 14 and 15, counted from the state after the command name (field 3).
  if (std::sscanf(after + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %ld %ld", &user, &system) != 2) return -1;
  return (user + system) * 1000 / sysconf(_SC_CLK_TCK);
}

struct Look {
  std::int64_t at;
  std::uint64_t hash;
  long cpu;
};

struct Watched {
  xcb_window_t window;
  xcb_damage_damage_t damage;
  std::vector<Look> looks;  // one at each change of its pixels
  bool named = false;
};

template <class T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

bool nameHolds(xcb_connection_t* c, xcb_window_t window, const std::string& name) {
  Reply<xcb_get_property_reply_t> reply(
      xcb_get_property_reply(c, xcb_get_property(c, 0, window, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024),
                             nullptr),
      &std::free);
  if (!reply) return false;
  const std::string value(static_cast<const char*>(xcb_get_property_value(reply.get())),
                          static_cast<std::size_t>(xcb_get_property_value_length(reply.get())));
  return value.find(name) != std::string::npos;
}

// The hash of the window's pixels now, or nothing when it cannot be read (not mapped).
bool grab(xcb_connection_t* c, xcb_window_t window, std::uint16_t width, std::uint16_t height, std::uint64_t& hash) {
  Reply<xcb_get_image_reply_t> image(
      xcb_get_image_reply(c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0, width, height, ~0u), nullptr),
      &std::free);
  if (!image) return false;
  hash = XXH3_64bits(xcb_get_image_data(image.get()), static_cast<std::size_t>(xcb_get_image_data_length(image.get())));
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: dad_frame_watch NAME SETTLE_MS TIMEOUT_MS\n");
    return 2;
  }
  const std::string name = argv[1];
  const std::int64_t settle = std::atoll(argv[2]) * 1000000;
  const std::int64_t deadline = nowNs() + std::atoll(argv[3]) * 1000000;
  xcb_connection_t* c = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(c)) {
    std::fprintf(stderr, "dad_frame_watch: no display\n");
    return 1;
  }
  const xcb_query_extension_reply_t* damageExt = xcb_get_extension_data(c, &xcb_damage_id);
  if (damageExt == nullptr || !damageExt->present) {
    std::fprintf(stderr, "dad_frame_watch: the display has no DAMAGE extension\n");
    return 1;
  }
  std::free(xcb_damage_query_version_reply(c, xcb_damage_query_version(c, 1, 1), nullptr));
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
  xcb_flush(c);
  std::printf("ready\n");
  std::fflush(stdout);

  std::vector<Watched> windows;
  Watched* shown = nullptr;
  std::int64_t lastDamage = 0;
  int reports = 0;
  long pid = 0;
  std::string pidLine;
  pollfd fds[2] = {{xcb_get_file_descriptor(c), POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
  while (nowNs() < deadline && !(shown && nowNs() - lastDamage > settle)) {
    xcb_generic_event_t* event = xcb_poll_for_event(c);
    if (event == nullptr) {
      if (xcb_connection_has_error(c)) break;
      poll(fds, pid == 0 ? 2 : 1, 5);
      if (pid == 0 && (fds[1].revents & (POLLIN | POLLHUP))) {
        char byte = 0;
        if (read(STDIN_FILENO, &byte, 1) != 1) pid = -1;
        else if (byte != '\n') pidLine += byte;
        else pid = std::max(-1L, std::atol(pidLine.c_str()));
      }
      continue;
    }
    const std::uint8_t type = event->response_type & 0x7f;
    if (type == XCB_CREATE_NOTIFY) {
      const auto* created = reinterpret_cast<xcb_create_notify_event_t*>(event);
      Watched w{created->window, xcb_generate_id(c), {}, false};
      xcb_damage_create(c, w.damage, w.window, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
      xcb_flush(c);
      windows.push_back(std::move(w));
      shown = nullptr;  // the vector may have moved
    } else if (type == damageExt->first_event + XCB_DAMAGE_NOTIFY) {
      const auto* damaged = reinterpret_cast<xcb_damage_notify_event_t*>(event);
      const std::int64_t at = nowNs();
      for (Watched& w : windows) {
        if (w.damage != damaged->damage) continue;
        xcb_damage_subtract(c, w.damage, XCB_NONE, XCB_NONE);
        std::uint64_t hash = 0;
        if (grab(c, w.window, damaged->geometry.width, damaged->geometry.height, hash) &&
            (w.looks.empty() || w.looks.back().hash != hash))
          w.looks.push_back({at, hash, cpuMs(pid)});
        if (!w.named) w.named = nameHolds(c, w.window, name);
        if (w.named) {
          ++reports;
          lastDamage = at;
        }
      }
      for (Watched& w : windows)
        if (w.named) shown = &w;
    }
    std::free(event);
  }
  if (shown == nullptr || shown->looks.empty()) {
    std::fprintf(stderr, "dad_frame_watch: no window named '%s' was drawn\n", name.c_str());
    return 1;
  }
  // A look is kept at each change: the last is the first with the settled pixels.
  std::printf("%lld %ld %d\n", static_cast<long long>(shown->looks.back().at), shown->looks.back().cpu, reports);
  xcb_disconnect(c);
  return 0;
}
