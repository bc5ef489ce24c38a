// Bytes per frame: our screen writer against ncurses's own optimiser on the same frames.
//
// The frames come from the real application on the memory driver: the welcome dialog,
// the desktop, a new window, 60 typed characters, the File menu, the Open dialog and a
// resize to 100x40. Each frame goes through TScreenWriter (xterm strings, as the curses
// driver uses them for xterm-256color, less what the entry lacks) and through ncursesw
// (newterm on the same entry, output to a file, one doupdate per frame). Both repaint
// everything after the resize.
//
//     build-bench/bench/output_vs_ncurses [--term NAME] [--frames | --dump FRAME]
//
// Prints bytes per step for both and the frames where ours is larger. A measurement,
// not a test: the exit code is 0 whenever it ran.

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/listing_app.h"
#include "base/keys.h"
#include "tui/driver/cp437.h"
#include "tui/driver/memory_driver.h"
#include "tui/driver/screen_writer.h"
#include "support/scratch_dir.h"

// Last: its macros (move, clear, ...) would rename the framework's members.
#include <curses.h>

namespace {

struct TFrameCopy {
  std::string Step;
  TScreenFrame Shape;  // its Cells pointer is left empty: View() points it at Cells
  std::vector<TScreenCell> Cells;
  TScreenFrame View() const {
    TScreenFrame f = Shape;
    f.Cells = Cells.data();
    return f;
  }
};

// Keeps every flushed frame, labelled with the step of the last key (or resize) it was
// handed out for.
class TRecorder : public TMemoryDriver {
 public:
  std::vector<TFrameCopy> Frames;
  std::string Step = "first frame";
  std::deque<std::string> Labels;  // one per queued key or resize, in order
  bool Pausing = false;
  std::optional<TEvent> Held;

  void Pause() { PushAction([this] { Pausing = true; }); }
  void Key(const char* label, uint16_t key) {
    PushKey(key);
    Labels.push_back(label);
  }
  void Text(const char* label, const std::string& text) {
    PushText(text);
    for (size_t i = 0; i < text.size(); ++i) Labels.push_back(label);
  }
  bool GetEvent(TEvent& e, int timeoutMs) override {
    if (Held) {
      e = *Held;
      Held.reset();
    } else if (!TMemoryDriver::GetEvent(e, timeoutMs)) {
      return false;
    } else if (Pausing) {
      // No input for a moment: the program draws what it has before the next key.
      Pausing = false;
      Held = e;
      return false;
    }
    bool labelled = (e.What & evKeyDown) || ((e.What & evCommand) && e.Message.Command == cmDriverResized);
    if (labelled && !Labels.empty()) {
      Step = Labels.front();
      Labels.pop_front();
    }
    return true;
  }
  void Flush(const TScreenFrame& f) override {
    TFrameCopy c{Step, f, {f.Cells, f.Cells + static_cast<size_t>(f.Width) * f.Height}};
    c.Shape.Cells = nullptr;
    Frames.push_back(std::move(c));
    TMemoryDriver::Flush(f);
  }
};

std::vector<TFrameCopy> RecordFrames() {
  TRecorder d;
  d.Key("desktop", kbEnter);
  d.Key("new window", kbAltF);
  d.Key("new window", 'n');
  d.Text("typing", "Korla conference listing, typed as a moderator would type it");
  d.Key("menu", kbAltF);
  d.Key("menu closed", kbEsc);  // the pull-down, then the bar
  d.Key("menu closed", kbEsc);
  d.Key("dialog", kbF3);
  d.Pause();
  d.Key("dialog closed", kbEsc);
  d.PushAction([&d] { d.Resize(100, 40); });
  d.Labels.push_back("resize");
  d.MaxEmptyPolls = 50;

  TScratchDir dir("bench", true);
  TProgram::Driver = &d;
  try {
    ListingApp.Init();
    ListingApp.Run();
  } catch (const std::runtime_error&) {
    // The script ran out: every frame it was for is recorded.
  }
  std::vector<TFrameCopy> frames = std::move(d.Frames);
  dir.Remove();
  return frames;
}

// ncursesw drawing the same cells, output into a file whose size is read after each update.
class TNcurses {
 public:
  TNcurses(const char* term, int cols, int rows) {
    Out = std::tmpfile();
    In = std::fopen("/dev/null", "r");
    Screen = newterm(term, Out, In);
    if (!Screen) throw std::runtime_error("newterm failed");
    set_term(Screen);
    start_color();
    for (int a = 0; a < 128; ++a) {
      int fg = a & 15, bg = (a >> 4) & 7;
      auto ansi = [](int pc) { return (pc & 2) | ((pc & 1) << 2) | ((pc & 4) >> 2); };
      init_pair(static_cast<short>(a + 1), static_cast<short>(ansi(fg & 7) + (fg & 8)),
                static_cast<short>(ansi(bg)));
    }
    resizeterm(rows, cols);
    fflush(Out);
    Mark = Size();
  }
  ~TNcurses() {
    endwin();
    delscreen(Screen);
    std::fclose(Out);
    std::fclose(In);
  }
  // Returns the bytes ncurses wrote for the frame.
  std::string Draw(const TScreenFrame& f) {
    if (f.Width != COLS || f.Height != LINES) {
      resizeterm(f.Height, f.Width);
      clearok(curscr, TRUE);  // the terminal's content is unknown, as for our writer
    }
    for (int y = 0; y < f.Height; ++y)
      for (int x = 0; x < f.Width; ++x) {
        const TScreenCell& c = f.Cells[static_cast<size_t>(y) * f.Width + x];
        wchar_t w[2] = {static_cast<wchar_t>(Cp437ToUnicode(c.Ch)), 0};
        if (w[0] == 0) w[0] = L' ';
        cchar_t cc;
        setcchar(&cc, w, A_NORMAL, static_cast<short>((c.Attr & 0x7F) + 1), nullptr);
        mvadd_wch(y, x, &cc);
      }
    curs_set(f.CursorVisible ? 1 : 0);
    if (f.CursorVisible) move(f.Cursor.Y, f.Cursor.X);
    wnoutrefresh(stdscr);
    doupdate();
    size_t now = Size();
    std::string bytes(now - Mark, '\0');
    ssize_t got = pread(fileno(Out), bytes.data(), bytes.size(), static_cast<off_t>(Mark));
    bytes.resize(got > 0 ? static_cast<size_t>(got) : 0);
    Mark = now;
    return bytes;
  }

 private:
  size_t Size() {
    struct stat st {};
    fstat(fileno(Out), &st);
    return static_cast<size_t>(st.st_size);
  }
  FILE* Out = nullptr;
  FILE* In = nullptr;
  SCREEN* Screen = nullptr;
  size_t Mark = 0;
};

// The xterm strings, less what the loaded entry lacks (the terminals compared here all
// spell the rest as xterm does).
TTermCaps CapsOf() {
  TTermCaps c = TTermCaps::Xterm(16);
  auto has = [](const char* name) {
    char* s = tigetstr(const_cast<char*>(name));
    return s && s != reinterpret_cast<char*>(-1);
  };
  c.BackColorErase = tigetflag(const_cast<char*>("bce")) > 0;
  c.Rep = has("rep");
  if (!has("hpa")) c.Hpa = nullptr;
  if (!has("vpa")) c.Vpa = nullptr;
  if (!has("ech")) c.Ech = nullptr;
  c.SaveRestore = has("sc") && has("rc");
  return c;
}

// ESC shown as "^[", other controls as ^X.
std::string Readable(const std::string& s) {
  std::string r;
  for (unsigned char c : s) {
    if (c < 0x20) {
      r += '^';
      r += static_cast<char>(c + '@');
    } else {
      r += static_cast<char>(c);
    }
  }
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  bool perFrame = false;
  int dump = -1;
  const char* term = "xterm-256color";
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--frames") == 0) perFrame = true;
    else if (std::strcmp(argv[i], "--dump") == 0 && i + 1 < argc) dump = std::atoi(argv[++i]);
    else if (std::strcmp(argv[i], "--term") == 0 && i + 1 < argc) term = argv[++i];
  }
  std::setlocale(LC_ALL, "C.UTF-8");
  setenv("TERM", term, 1);
  std::vector<TFrameCopy> frames = RecordFrames();
  if (frames.empty()) {
    std::fprintf(stderr, "no frames recorded\n");
    return 1;
  }
  TNcurses curses(term, frames[0].Shape.Width, frames[0].Shape.Height);
  const TTermCaps caps = CapsOf();
  TScreenWriter writer(caps);
  std::printf("TERM=%s\n", term);

  struct TRow {
    std::string Step;
    int Frames = 0;
    size_t Ours = 0, Theirs = 0;
    int Larger = 0;  // frames where ours is larger
  };
  std::vector<TRow> rows;
  int larger = 0;
  for (size_t i = 0; i < frames.size(); ++i) {
    const TFrameCopy& f = frames[i];
    std::string out;
    writer.Render(f.View(), f.Shape.Width, f.Shape.Height, out);
    std::string theirBytes = curses.Draw(f.View());
    size_t theirs = theirBytes.size();
    if (dump == static_cast<int>(i))
      std::printf("ours:\n%s\nncurses:\n%s\n", Readable(out).c_str(), Readable(theirBytes).c_str());
    if (rows.empty() || rows.back().Step != f.Step) rows.push_back({f.Step});
    TRow& r = rows.back();
    ++r.Frames;
    r.Ours += out.size();
    r.Theirs += theirs;
    if (out.size() > theirs) {
      ++r.Larger;
      ++larger;
    }
    if (perFrame) std::printf("%3zu %-14s %6zu %6zu\n", i, f.Step.c_str(), out.size(), theirs);
  }
  std::printf("%-14s %6s %9s %9s %7s %s\n", "step", "frames", "ours", "ncurses", "ratio",
              "frames where ours is larger");
  size_t ours = 0, theirs = 0;
  for (const TRow& r : rows) {
    std::printf("%-14s %6d %9zu %9zu %7.2f %d\n", r.Step.c_str(), r.Frames, r.Ours, r.Theirs,
                r.Theirs ? static_cast<double>(r.Ours) / r.Theirs : 0.0, r.Larger);
    ours += r.Ours;
    theirs += r.Theirs;
  }
  std::printf("%-14s %6zu %9zu %9zu %7.2f %d\n", "all", frames.size(), ours, theirs,
              theirs ? static_cast<double>(ours) / theirs : 0.0, larger);

  // Time per frame of our writer, per step (many rounds of the whole sequence).
  const int rounds = 200;
  std::vector<double> spent(frames.size());
  for (int r = 0; r < rounds; ++r) {
    TScreenWriter w(caps);
    for (size_t i = 0; i < frames.size(); ++i) {
      std::string out;
      auto t0 = std::chrono::steady_clock::now();
      w.Render(frames[i].View(), frames[i].Shape.Width, frames[i].Shape.Height, out);
      spent[i] += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
    }
  }
  std::printf("\nour writer, microseconds per frame (mean of %d rounds):\n", rounds);
  for (size_t i = 0, n = 0; i < frames.size(); i += n) {
    double sum = 0;
    for (n = 0; i + n < frames.size() && frames[i + n].Step == frames[i].Step; ++n) sum += spent[i + n];
    std::printf("%-14s %8.1f\n", frames[i].Step.c_str(), sum / rounds / static_cast<double>(n));
  }
  return 0;
}
