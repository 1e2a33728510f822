// The macro editor with a 4,000-row macro, offscreen: the frame time of
// scrolling the action list one row per frame and of moving the selection
// one row per frame (kept in view), as the median and the worst frame;
// and one cursor-move insert into the full list, saved to its file.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "editors/macro/macro_control.h"
#include "editors/macro/macro_host.h"
#include "editors/macro/macro_names.h"
#include "profiles/macro_event.h"
#include "profiles/macro_library.h"
#include "tests/support/test_paths.h"
#include "toolkit/controls/list.h"
#include "toolkit/core/control_factory.h"
#include "toolkit/core/paint_manager.h"
#include "toolkit/core/resource_manager.h"
#include "toolkit/draw/qt_render_context.h"
#include "toolkit/window/toolkit_app.h"
#include "toolkit/window/window_impl_base.h"
#include "ui/register_widgets.h"

namespace talmi {
namespace {

constexpr int kRows = 4000;

// Answers the macro host interface by name and passes any other name to the layout; its callbacks
// do nothing, nothing is reported in use and deletion yields no result.
class BenchHost : public CVerticalLayoutUI, public IMacroHost {
 public:
  void* GetInterface(const char* name) override {
    if (name && std::strcmp(name, kMacroHostInterface) == 0) return static_cast<IMacroHost*>(this);
    return CVerticalLayoutUI::GetInterface(name);
  }
  std::string MacroFolder() override { return folder; }
  std::string MacroKindName() override { return "keyboard"; }
  void OnMacroNamesChanged(const std::vector<std::string>&) override {}
  void OnMacroSaved(size_t) override {}
  bool MacroInUse(uint8_t) override { return false; }
  PageResult OnMacroDeleted(uint8_t) override { return PageNothing(); }
  // Static because main's factory builds the host with no arguments; Editor::Open must set it
  // before the window is created.
  static inline std::string folder;
};

class BenchWnd : public WindowImplBase {
 public:
  CDuiString GetWindowClassName() const override { return "MacroBenchWnd"; }
  // BenchMacroHost is the tag main registers; the editor control is found later by its name, so
  // both must stay in step with this markup.
  CDuiString GetSkinFile() override {
    return "<Window size=\"1000,460\"><Font id=\"0\" size=\"14\" default=\"true\"/><Font id=\"4\" size=\"16\"/>"
           "<Font id=\"8\" size=\"12\"/><VerticalLayout inset=\"24,16,24,16\"><BenchMacroHost>"
           "<MacroControl name=\"editor\"/></BenchMacroHost></VerticalLayout></Window>";
  }
};

// A library in a temporary folder with one macro of 4,000 mixed events.
std::string MakeLibrary() {
  // mkdtemp rewrites the trailing six X characters in place, so the string must end with them.
  std::string tmpl = (std::filesystem::temp_directory_path() / "talmi-macro-bench-XXXXXX").string();
  if (!::mkdtemp(tmpl.data())) return {};
  const std::string folder = tmpl + "/";
  CMacroLibrary lib(folder);
  if (lib.AddMacro() != 1) return {};
  Json::Value events(Json::arrayValue);
  for (int i = 0; i < kRows; ++i) {
    const int kind = i % 4;
    // Rows cycle in fours: key with flag true, key with flag false, mouse button 1, horizontal
    // move of 20. Key codes run 4 to 29, changing every four rows; the move's flag is true when i
    // % 8 == 3, so every other move row (i = 3 true, i = 7 false).
    if (kind < 2) events.append(MakeMacroEvent(kMacroEventKey, 4 + (i / 4) % 26, kind == 0, 30));
    else if (kind == 2) events.append(MakeMacroEvent(kMacroEventMouseButton, 1, true, 12));
    else events.append(MakeMacroEvent(kMacroEventMoveX, 20, i % 8 == 3, 5));
  }
  // The folder keeps its trailing slash; any failure returns an empty string, which Open treats as
  // failure.
  return lib.SaveMacro(0, events) == 1 ? folder : std::string();
}

// Open must succeed before any other use; the destructor removes the temporary folder only if one
// was made.
struct Editor {
  BenchWnd wnd;
  CMacroControlUI* editor = nullptr;
  CListUI* list = nullptr;
  QImage img;

  bool Open() {
    BenchHost::folder = MakeLibrary();
    // The folder is set before Create so the host built from the skin already reports it when the
    // editor loads.
    if (BenchHost::folder.empty() || !wnd.Create(nullptr, "bench", UI_WNDSTYLE_DIALOG, 0)) return false;
    CPaintManagerUI& pm = wnd.GetPaintManager();
    CControlUI* c = pm.FindControl("editor");
    editor = c ? static_cast<CMacroControlUI*>(c->GetInterface(kMacroControlClass)) : nullptr;
    if (!editor) return false;
    editor->LoadList();
    editor->SelectMacro(0);
    list = editor->ActionList();
    const SIZE sz = pm.GetClientSize();
    // The image matches the client area; one full layout here lets each timed frame skip relayout.
    img = QImage(sz.cx, sz.cy, QImage::Format_ARGB32_Premultiplied);
    Frame(true);
    // Success also requires exactly kRows rows, so a partial load is reported as a skip.
    return list && list->GetCount() == kRows;
  }
  ~Editor() {
    if (wnd.GetHWND()) DestroyWindow(wnd.GetHWND());
    // Events are processed after DestroyWindow so the window's teardown runs before the folder is
    // deleted.
    ProcessUiEvents();
    if (!BenchHost::folder.empty()) std::filesystem::remove_all(BenchHost::folder);
  }
  void Frame(bool relayout) {
    CPaintManagerUI& pm = wnd.GetPaintManager();
    // With relayout false only DoLayout(false) runs; the whole client rectangle is rendered every
    // time.
    if (relayout) pm.NeedUpdate();
    pm.DoLayout(relayout);
    QPainter painter(&img);
    CRenderContext ctx(&painter);
    pm.Render(&ctx, RECT{0, 0, img.width(), img.height()});
  }
};

// Median and worst of the frames timed, in milliseconds.
void Report(benchmark::State& state, std::vector<double>& ms) {
  if (ms.empty()) return;
  std::sort(ms.begin(), ms.end());
  // For an even count this is the upper middle: four samples give index 2.
  state.counters["median_ms"] = ms[ms.size() / 2];
  state.counters["worst_ms"] = ms.back();
  state.counters["rows"] = kRows;
}

template <class F>
double Timed(F&& f) {
  const auto t0 = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

void BM_ScrollMacroOneRowPerFrame(benchmark::State& state) {
  Editor e;
  if (!e.Open()) return state.SkipWithError("editor not built");
  const int range = e.list->GetScrollRange().cy;
  const int step = e.list->GetItemAt(0)->GetFixedHeight();
  std::vector<double> ms;
  int y = 0;
  for (auto _ : state) {
    // The position wraps to 0 once the next step would pass the range: range 100 and step 30 give
    // 30, 60, 90, then 0.
    y = y + step > range ? 0 : y + step;
    ms.push_back(Timed([&] {
      e.list->SetScrollPos(SIZE{0, y});
      e.Frame(false);
    }));
  }
  Report(state, ms);
}
BENCHMARK(BM_ScrollMacroOneRowPerFrame)->Unit(benchmark::kMicrosecond);

void BM_SelectNextRowPerFrame(benchmark::State& state) {
  Editor e;
  if (!e.Open()) return state.SkipWithError("editor not built");
  std::vector<double> ms;
  int row = 0;
  for (auto _ : state) {
    // The first selected row is 1, and after 3999 it wraps to 0.
    row = (row + 1) % kRows;
    ms.push_back(Timed([&] {
      e.list->SelectItem(row, false, true);
      e.list->EnsureVisible(row);
      e.Frame(false);
    }));
  }
  Report(state, ms);
}
BENCHMARK(BM_SelectNextRowPerFrame)->Unit(benchmark::kMicrosecond);

void BM_JumpAcrossTheMacroPerFrame(benchmark::State& state) {
  Editor e;
  if (!e.Open()) return state.SkipWithError("editor not built");
  std::vector<double> ms;
  int row = 0;
  for (auto _ : state) {
    // Rows visited: 1777, 3554, 1331, 3108, 885, and so on.
    row = (row + 1777) % kRows;  // far jumps: top, middle, end
    ms.push_back(Timed([&] {
      e.list->SelectItem(row, false, true);
      e.list->EnsureVisible(row);
      e.Frame(false);
    }));
  }
  Report(state, ms);
}
BENCHMARK(BM_JumpAcrossTheMacroPerFrame)->Unit(benchmark::kMicrosecond);

// Insert one cursor move after row 2,000 and save the 4,000 rows, then
// take it out again (not timed).
void BM_InsertAndSaveInAFullMacro(benchmark::State& state) {
  Editor e;
  if (!e.Open()) return state.SkipWithError("editor not built");
  e.list->SelectItem(1999, false, false);
  e.list->SelectItem(0, false, false);
  // The list now holds 3999 rows and the rows after the removed one shift up by one.
  e.list->RemoveAt(0);  // room for one more
  std::vector<double> ms;
  for (auto _ : state) {
    // Reselecting 1999 each time makes every iteration insert at the same place.
    e.list->SelectItem(1999, false, false);
    ms.push_back(Timed([&] {
      e.editor->InsertMove(kMacroEventMoveX, true, macro_ui::kEditLeft);
      e.Frame(false);
    }));
    // Pausing keeps the cleanup out of the library's time; ms holds only the insert and its frame.
    state.PauseTiming();
    e.list->SelectItem(-1, false, false);
    // Removing row 2000 brings the list back to 3999 rows before the next iteration.
    e.list->RemoveAt(2000);
    state.ResumeTiming();
  }
  Report(state, ms);
}
BENCHMARK(BM_InsertAndSaveInAFullMacro)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace talmi

int main(int argc, char** argv) {
  // Set before InitToolkit so the toolkit starts with no display.
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // Static so the argument count and vector outlive this call.
  static int qtArgc = 1;
  static char name[] = "macro_list_bench";
  static char* qtArgv[] = {name, nullptr};
  talmi::InitToolkit(qtArgc, qtArgv);
  talmi::CPaintManagerUI::SetResourceType(talmi::UILIB_FILE);
  talmi::CPaintManagerUI::SetResourcePath(TestSourceDir() + "/skin/");
  // Without the skin resources or the language file no editor can be built, so the run stops with
  // 1.
  if (!talmi::CResourceManager::GetInstance()->LoadResource("res.xml") ||
      !talmi::CResourceManager::GetInstance()->LoadLanguage("lan_en.xml"))
    return 1;
  // All control classes are registered before any window is created, since parsing the skin looks
  // up each tag.
  talmi::RegisterCustomWidgets();
  talmi::RegistControlClass<talmi::CMacroControlUI>(talmi::kMacroControlClass);
  talmi::CControlFactory::GetInstance()->RegistControl(
      "BenchMacroHost", []() -> talmi::CControlUI* { return new talmi::BenchHost; });
  // The benchmark library reads the real command line; the toolkit received only the program name.
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
