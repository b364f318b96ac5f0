// One EE_REDRAW through the plugin, loaded by file name into the stand-in host,
// for windows 25, 50 and 200 lines high, each edition in its own personality
// (ANSI, Unicode, far2l). Besides the time, each benchmark checks what a
// redraw costs the host: service calls, ranges left behind and heap
// allocations. A broken bound marks the benchmark as failed and makes the
// program exit with 1, so a short run (--benchmark_min_time=0.01) is a check.
// Last, standin-editor's way through a 100 MiB file, against reading it.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "Allocations.hpp"
#include "AnsiHost.hpp"
#include "Program.hpp"
#include "Registry.h"
#include "RegistryFile.hpp"
#include "RegistryTesting.hpp"
#include "UnicodeHost.hpp"
#ifdef QUORVANTEL_FAR2L_EDITION
#include <cstdlib>
#include <fstream>

#include "Far2lHost.hpp"
#endif

namespace {

using Clock = std::chrono::steady_clock;

const int kWidth = 80;
const int kFileLines = 1000;
const int kTopLine = 100;
const int kColor = 12;
const int kChurnRedraws = 10000;

int failures = 0;

void Fail(benchmark::State& state, const char* benchmark, const std::string& why) {
    ++failures;
    std::string message =
        std::string(benchmark) + "/" + std::to_string(state.range(0)) + ": " + why;
    std::fprintf(stderr, "BOUND BROKEN: %s\n", message.c_str());
    state.SkipWithError(message.c_str());
}

double Seconds(Clock::duration duration) { return std::chrono::duration<double>(duration).count(); }

// A folder of this run's own below the temporary folder, removed with what it holds.
struct ScratchFolder {
    std::filesystem::path path;
    explicit ScratchFolder(const std::string& name)
        : path(std::filesystem::temp_directory_path() /
               ("quorvantel-bench-" + std::to_string(getpid()) + "-" + name)) {
        std::filesystem::create_directories(path);
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
};

// Lines of every length from empty to past the window's width, some with
// trailing blanks, some with a tab.
std::vector<std::string> Document() {
    std::vector<std::string> lines;
    for (int i = 0; i < kFileLines; ++i) {
        std::string line;
        int length = (i * 37) % 110;
        for (int c = 0; c < length; ++c) line += static_cast<char>('a' + (i + c) % 26);
        if (i % 3 == 0) line += "   ";
        if (i % 5 == 0 && !line.empty()) line[0] = '\t';
        lines.push_back(line);
    }
    return lines;
}

// The document in an editor window of the host, its top at kTopLine and the
// cursor in the middle, and a twin of that window in `plain`, in the
// personality's units.
template <class AnyHost>
hostsim::Editor& ShowDocument(AnyHost& host, std::unique_ptr<hostsim::Editor>& plain, int height,
                              hostsim::TextUnits units) {
    hostsim::Editor& editor = host.OpenEditor(Document(), kWidth, height);
    editor.Place(kTopLine + height / 2, 3, kTopLine, 0);
    plain = std::make_unique<hostsim::Editor>(0, "plain.txt", Document(), kWidth, height, units);
    plain->Place(kTopLine + height / 2, 3, kTopLine, 0);
    return editor;
}

void StoreSettings(const std::string& rootKey, DWORD enable, DWORD color) {
    registry::Reset();
    std::string path = rootKey + "\\Quorvantel";
    HKEY key = nullptr;
    RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE,
                    nullptr, &key, nullptr);
    RegSetValueExA(key, "Enable", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&enable),
                   sizeof enable);
    RegSetValueExA(key, "Color", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&color), sizeof color);
    RegCloseKey(key);
}

// The plugin started with the marks on in a stand-in host with one editor window, and a twin
// of that window without marks: what the host draws when the plugin does nothing.
struct Session {
    std::unique_ptr<hostsim::Host> host;
    hostsim::Editor* editor = nullptr;
    std::unique_ptr<hostsim::Editor> plain;
    std::string error;

    bool Open(int height) {
        host = std::make_unique<hostsim::Host>();
        StoreSettings(hostsim::HostOptions{}.rootKey, 1, kColor);
        if (!host->Load(hostsim::ExecutableFolder() + hostsim::PluginFileName())) {
            error = host->Error();
            return false;
        }
        host->Start();
        editor = &ShowDocument(*host, plain, height, hostsim::TextUnits::Bytes);
        // Timed redraws keep no record: the recorder's own allocations would be
        // measured, and 10,000 redraws would keep millions of calls.
        host->SetRecording(false);
        return true;
    }
};

bool IsMark(const hostsim::ColorRange& range) {
    return range.start == range.end && hostsim::IsMarkAttribute(range.color & 0xFF);
}

int MarksOn(const hostsim::Editor& editor, int line) {
    const std::vector<hostsim::ColorRange>& ranges = editor.Ranges(line);
    return static_cast<int>(std::count_if(ranges.begin(), ranges.end(), IsMark));
}

// Other plugins' ranges on a line: whatever is not a mark.
int ForeignOn(const hostsim::Editor& editor, int line) {
    return static_cast<int>(editor.Ranges(line).size()) - MarksOn(editor, line);
}

// Empty when every line in the window holds exactly one mark, at its length,
// in the set color with no other bits; else what is wrong.
std::string CheckWindowMarks(const hostsim::Editor& editor) {
    int last = std::min(editor.TopLine() + editor.Height(), editor.LineCount());
    for (int line = editor.TopLine(); line < last; ++line) {
        int length = static_cast<int>(editor.Line(line).size());
        bool placed = false;
        for (const hostsim::ColorRange& range : editor.Ranges(line)) {
            if (IsMark(range)) placed = range.start == length && range.color == kColor * 17;
        }
        if (MarksOn(editor, line) != 1 || !placed) {
            return "line " + std::to_string(line) + " holds " +
                   std::to_string(MarksOn(editor, line)) + " marks, not one at " +
                   std::to_string(length);
        }
    }
    return std::string();
}

// Lines shown: the window, or what is left of the file below its top.
int LinesShown(const hostsim::Editor& editor) {
    return std::min(editor.Height(), editor.LineCount() - editor.TopLine());
}

template <class AnyHost>
int CallsOfOneRedraw(AnyHost& host) {
    host.Record().Clear();
    host.SetRecording(true);
    host.Redraw();
    host.SetRecording(false);
    return static_cast<int>(host.Record().Size());
}

template <class AnyHost>
long AllocationsOfOneRedraw(AnyHost& host) {
    allocations::Start();
    host.Redraw();
    return allocations::Stop();
}

// A fresh recorder has to grow while it records a redraw: if the counter saw
// nothing then, its zero for the plugin would mean nothing either.
template <class AnyHost>
bool CounterSeesRedrawAllocations(AnyHost& host) {
    using Log = std::decay_t<decltype(host.Record())>;
    host.Record() = Log();
    host.SetRecording(true);
    long seen = AllocationsOfOneRedraw(host);
    host.SetRecording(false);
    host.Record() = Log();
    return seen > 0;
}

// What one redraw cost the host, against its bound.
struct RedrawCost {
    int calls = 0;
    int bound = 0;
    long allocations = 0;
};

// False, and the benchmark failed, when a bound is broken.
bool WithinBounds(benchmark::State& state, const char* name, const RedrawCost& cost) {
    if (cost.calls > cost.bound) {
        Fail(state, name,
             std::to_string(cost.calls) + " host calls, bound " + std::to_string(cost.bound));
        return false;
    }
    if (cost.allocations != 0) {
        Fail(state, name, std::to_string(cost.allocations) + " heap allocations in a redraw");
        return false;
    }
    return true;
}

void ReportCost(benchmark::State& state, const RedrawCost& cost) {
    state.counters["calls"] = cost.calls;
    state.counters["calls_bound"] = cost.bound;
    state.counters["allocs"] = static_cast<double>(cost.allocations);
}

// Lengthens every line of the window by one character on even rounds and
// takes it off again on odd ones, so each redraw finds every mark misplaced.
void ChangeWindowLines(hostsim::Editor& editor, int round) {
    int last = std::min(editor.TopLine() + editor.Height(), editor.LineCount());
    for (int line = editor.TopLine(); line < last; ++line) {
        int length = static_cast<int>(editor.Line(line).size());
        if (round % 2 == 0) {
            editor.Insert(line, length, "x");
        } else {
            editor.Erase(line, length - 1, 1);
        }
    }
}

// Other plugins' ranges at every mark's start, in the shared-start redraw.
const int kSharing = 3;

// Whether a range held has the color another plugin's range was added with:
// the attribute in the low 16 bits (the 1.x host reports its ranges with its
// tab flag above them, and a range put back keeps it) and far2l's 24-bit colors.
bool SameColor(const hostsim::ColorRange& range, const hostsim::ColorRange& added) {
    return (range.color & 0xFFFF) == (added.color & 0xFFFF) && range.attributes == added.attributes;
}

// The 1.x host's ranges: the mark at a position, and the i-th other
// plugin's range starting there.
hostsim::ColorRange AnsiMark(int at) { return {at, at, kColor * 17}; }
hostsim::ColorRange AnsiSharing(int at, int i) { return {at, at + 1 + i, 0x1E}; }

// Each line of the window as a redraw left it, its mark at its length, with
// kSharing other plugins' ranges starting there too (`sharing(at, i)`); then
// the line changed, so that the redraw removes that mark with the ranges and
// adds them back.
template <class Mark, class Sharing>
void ShareMarkStartsWith(hostsim::Editor& editor, int round, Mark mark, Sharing sharing) {
    int last = std::min(editor.TopLine() + editor.Height(), editor.LineCount());
    for (int line = editor.TopLine(); line < last; ++line) {
        int length = static_cast<int>(editor.Line(line).size());
        editor.RemoveRangesStartingAt(line, -1);
        editor.AddRange(line, mark(length));
        for (int i = 0; i < kSharing; ++i) editor.AddRange(line, sharing(length, i));
    }
    ChangeWindowLines(editor, round);
}

void ShareMarkStarts(hostsim::Editor& editor, int round) {
    ShareMarkStartsWith(editor, round, AnsiMark, AnsiSharing);
}

// Empty when every line of the window holds its kSharing other ranges, each
// one once, in the color it was added with.
template <class Sharing>
std::string CheckSharedRangesOf(const hostsim::Editor& editor, Sharing sharing) {
    int last = std::min(editor.TopLine() + editor.Height(), editor.LineCount());
    for (int line = editor.TopLine(); line < last; ++line) {
        if (ForeignOn(editor, line) != kSharing) {
            return "line " + std::to_string(line) + " holds " +
                   std::to_string(ForeignOn(editor, line)) + " other ranges, not " +
                   std::to_string(kSharing);
        }
        for (int i = 0; i < kSharing; ++i) {
            const hostsim::ColorRange added = sharing(0, i);
            const std::vector<hostsim::ColorRange>& ranges = editor.Ranges(line);
            auto same = [&](const hostsim::ColorRange& range) {
                return range.end - range.start == added.end - added.start &&
                       SameColor(range, added);
            };
            if (std::count_if(ranges.begin(), ranges.end(), same) != 1) {
                return "line " + std::to_string(line) + " lost other range " + std::to_string(i) +
                       " or its color";
            }
        }
    }
    return std::string();
}

std::string CheckSharedRanges(const hostsim::Editor& editor) {
    return CheckSharedRangesOf(editor, AnsiSharing);
}

// The host's own drawing of the same window without marks, timed for about
// as long as the plugin's redraws were, in the same run: their ratio is what
// the plugin adds to a redraw.
template <class AnySession>
void ReportAgainstHost(benchmark::State& state, AnySession& session, double pluginSeconds) {
    double iterations = static_cast<double>(state.iterations());
    if (iterations == 0) return;
    long renders = 0;
    Clock::time_point start = Clock::now();
    double elapsed = 0;
    while (renders < 16 || elapsed < pluginSeconds) {
        hostsim::Screen screen = hostsim::Render(*session.plain);
        benchmark::DoNotOptimize(screen);
        ++renders;
        elapsed = Seconds(Clock::now() - start);
    }
    double plugin = pluginSeconds / iterations;
    double host = elapsed / static_cast<double>(renders);
    state.counters["plugin_ns"] = plugin * 1e9;
    state.counters["host_ns"] = host * 1e9;
    state.counters["ratio"] = plugin / host;
}

// Redraws with nothing between them, timed by the benchmark's own clock.
template <class AnySession>
void TimeRedraws(benchmark::State& state, AnySession& session) {
    Clock::time_point start = Clock::now();
    for (auto _ : state) session.host->Redraw();
    ReportAgainstHost(state, session, Seconds(Clock::now() - start));
}

// Redraws after a change each, timed alone (the benchmark runs on manual time).
template <class AnySession, class Change>
void TimeRedrawsAfter(benchmark::State& state, AnySession& session, Change change) {
    double total = 0;
    int round = 0;
    for (auto _ : state) {
        change(round++);
        Clock::time_point start = Clock::now();
        session.host->Redraw();
        double redraw = Seconds(Clock::now() - start);
        state.SetIterationTime(redraw);
        total += redraw;
    }
    ReportAgainstHost(state, session, total);
}

// Marks in place, nothing changed since the last redraw.
void BM_RedrawSteady(benchmark::State& state) {
    const char* name = "BM_RedrawSteady";
    int height = static_cast<int>(state.range(0));
    Session session;
    if (!session.Open(height)) return Fail(state, name, session.error);
    hostsim::Host& host = *session.host;
    host.Redraw();
    std::string wrong = CheckWindowMarks(*session.editor);
    if (!wrong.empty()) return Fail(state, name, "after a redraw " + wrong);

    RedrawCost cost;
    cost.calls = CallsOfOneRedraw(host);
    cost.bound = 2 + 4 * height;
    if (!CounterSeesRedrawAllocations(host)) {
        return Fail(state, name, "the allocation counter saw none of the recorder's");
    }
    cost.allocations = AllocationsOfOneRedraw(host);
    wrong = CheckWindowMarks(*session.editor);
    if (!wrong.empty()) return Fail(state, name, "steady state lost its marks: " + wrong);
    if (!WithinBounds(state, name, cost)) return;

    TimeRedraws(state, session);
    ReportCost(state, cost);
}

// Redraws after a change each: `change(editor, round)` moves every line's
// mark (outside the timed part), `check(editor)` tells what is wrong after a
// redraw; a redraw may cost `fixedCalls` host calls and `callsPerLine` for
// each line shown.
template <class AnySession, class Change, class Check>
void RedrawsAfterChanges(benchmark::State& state, const char* name, int fixedCalls,
                         int callsPerLine, Change change, Check check) {
    int height = static_cast<int>(state.range(0));
    AnySession session;
    if (!session.Open(height)) return Fail(state, name, session.error);
    auto& host = *session.host;
    hostsim::Editor& editor = *session.editor;
    host.Redraw();

    RedrawCost cost;
    change(editor, 0);
    cost.calls = CallsOfOneRedraw(host);
    std::string wrong = check(editor);
    if (!wrong.empty()) return Fail(state, name, "after the lines changed " + wrong);
    if (!CounterSeesRedrawAllocations(host)) {
        return Fail(state, name, "the allocation counter saw none of the recorder's");
    }
    change(editor, 1);
    cost.allocations = AllocationsOfOneRedraw(host);
    wrong = check(editor);
    if (!wrong.empty()) return Fail(state, name, "after the lines changed back " + wrong);
    cost.bound = fixedCalls + callsPerLine * LinesShown(editor);
    if (!WithinBounds(state, name, cost)) return;

    TimeRedrawsAfter(state, session, [&](int round) { change(editor, round); });
    wrong = check(editor);
    if (!wrong.empty()) return Fail(state, name, "after the timed redraws " + wrong);
    ReportCost(state, cost);
}

// Every line of the window changed its length since the last redraw.
void BM_RedrawChangedLines(benchmark::State& state) {
    // Per line: move, read, read the old mark, read past it, remove it, add.
    RedrawsAfterChanges<Session>(state, "BM_RedrawChangedLines", 2, 6, ChangeWindowLines,
                                 CheckWindowMarks);
}

// Every line of the window changed, and other plugins' ranges started where
// each old mark stood: the removal takes them, the plugin adds them back.
void BM_RedrawSharedStart(benchmark::State& state) {
    // Per line: move, read, read the old mark, the shared ranges and past them,
    // remove, add each shared range back, add the mark.
    RedrawsAfterChanges<Session>(state, "BM_RedrawSharedStart", 2, 6 + 2 * kSharing,
                                 ShareMarkStarts, [](const hostsim::Editor& editor) {
                                     return CheckWindowMarks(editor) + CheckSharedRanges(editor);
                                 });
}

// Marks switched off through the menu after they were shown: `switchOff`
// chooses the menu's switch and leaves it.
template <class AnySession, class SwitchOff>
void RedrawsWithMarksOff(benchmark::State& state, const char* name, SwitchOff switchOff) {
    int height = static_cast<int>(state.range(0));
    AnySession session;
    if (!session.Open(height)) return Fail(state, name, session.error);
    auto& host = *session.host;
    host.Redraw();
    host.Script().Menus({1, -1});
    switchOff(host);
    if (session.editor->TotalRanges() != 0) {
        return Fail(
            state, name,
            "switched off, " + std::to_string(session.editor->TotalRanges()) + " ranges are held");
    }

    RedrawCost cost;
    cost.calls = CallsOfOneRedraw(host);
    cost.allocations = AllocationsOfOneRedraw(host);
    if (!WithinBounds(state, name, cost)) return;

    TimeRedraws(state, session);
    ReportCost(state, cost);
}

void BM_RedrawMarksOff(benchmark::State& state) {
    RedrawsWithMarksOff<Session>(state, "BM_RedrawMarksOff",
                                 [](hostsim::Host& host) { host.Open(OPEN_EDITOR, 0); });
}

// The Unicode edition in the Unicode personality, the marks on, and the
// same twin: the host deletes the auto-deleted marks before each redraw.
struct UnicodeSession {
    std::unique_ptr<hostsim::UnicodeHost> host;
    hostsim::Editor* editor = nullptr;
    std::unique_ptr<hostsim::Editor> plain;
    std::string error;

    bool Open(int height) {
        host = std::make_unique<hostsim::UnicodeHost>();
        if (!host->Load(hostsim::ExecutableFolder() + "unicode/" + hostsim::PluginFileName())) {
            error = host->Error();
            return false;
        }
        host->Settings().Put(host->PluginGuid(), "Enable", hostsim::NumberSetting(1));
        host->Settings().Put(host->PluginGuid(), "Color", hostsim::NumberSetting(kColor));
        host->Start();
        editor = &ShowDocument(*host, plain, height, hostsim::TextUnits::Utf16);
        host->SetRecording(false);
        return true;
    }
};

// Empty when every line in the window holds exactly one range, the plugin's
// auto-deleted mark at its length in the set color; else what is wrong.
std::string CheckUnicodeMarks(const hostsim::Editor& editor) {
    int last = std::min(editor.TopLine() + editor.Height(), editor.LineCount());
    for (int line = editor.TopLine(); line < last; ++line) {
        const std::vector<hostsim::ColorRange>& ranges = editor.Ranges(line);
        const bool placed = ranges.size() == 1 && ranges[0].start == editor.Length(line) &&
                            ranges[0].end == ranges[0].start &&
                            (ranges[0].flags & unicode::ECF_AUTODELETE) != 0 &&
                            ranges[0].farColor.BackgroundColor == (0xFF000000u | kColor);
        if (!placed) {
            return "line " + std::to_string(line) + " holds " + std::to_string(ranges.size()) +
                   " ranges, not one mark at " + std::to_string(editor.Length(line));
        }
    }
    return std::string();
}

// A redraw of the Unicode edition, the marks on: steady, or with every line
// of the window changed before it (`change`); one GETINFO, then a GETSTRING
// and an ADDCOLOR per line shown.
template <class Change>
void UnicodeRedraws(benchmark::State& state, const char* name, Change change) {
    int height = static_cast<int>(state.range(0));
    UnicodeSession session;
    if (!session.Open(height)) return Fail(state, name, session.error);
    hostsim::UnicodeHost& host = *session.host;
    hostsim::Editor& editor = *session.editor;
    host.Redraw();

    RedrawCost cost;
    change(editor, 0);
    cost.calls = CallsOfOneRedraw(host);
    cost.bound = 1 + 2 * LinesShown(editor);
    std::string wrong = CheckUnicodeMarks(editor);
    if (!wrong.empty()) return Fail(state, name, "after a redraw " + wrong);
    if (!CounterSeesRedrawAllocations(host)) {
        return Fail(state, name, "the allocation counter saw none of the recorder's");
    }
    change(editor, 1);
    cost.allocations = AllocationsOfOneRedraw(host);
    wrong = CheckUnicodeMarks(editor);
    if (!wrong.empty()) return Fail(state, name, "after another redraw " + wrong);
    if (!WithinBounds(state, name, cost)) return;

    TimeRedrawsAfter(state, session, [&](int round) { change(editor, round); });
    wrong = CheckUnicodeMarks(editor);
    if (!wrong.empty()) return Fail(state, name, "after the timed redraws " + wrong);
    ReportCost(state, cost);
}

void BM_UnicodeRedrawSteady(benchmark::State& state) {
    UnicodeRedraws(state, "BM_UnicodeRedrawSteady", [](hostsim::Editor&, int) {});
}

void BM_UnicodeRedrawChangedLines(benchmark::State& state) {
    UnicodeRedraws(state, "BM_UnicodeRedrawChangedLines", ChangeWindowLines);
}

// The Unicode edition's marks switched off: none is added at the next
// redraw, and nothing needs removing.
void BM_UnicodeRedrawMarksOff(benchmark::State& state) {
    RedrawsWithMarksOff<UnicodeSession>(state, "BM_UnicodeRedrawMarksOff",
                                        [](hostsim::UnicodeHost& host) {
                                            host.OpenFromMenu(0);
                                            host.Redraw();
                                        });
}

// A session of editing: 10,000 redraws, lines changed, split and joined
// between them, the window scrolled now and then, other plugins' ranges about
// (`other(start, end, kind)`, the host's own form of the two kinds), and
// `check(editor)` of the window after it. The host keeps every range until
// removed, so a lost mark would pile up here.
template <class AnySession, class Other, class Check>
void RangesAfterEditing(benchmark::State& state, const char* name, Other other, Check check) {
    int height = static_cast<int>(state.range(0));
    AnySession session;
    if (!session.Open(height)) return Fail(state, name, session.error);
    auto& host = *session.host;
    hostsim::Editor& editor = *session.editor;
    // Another plugin's highlighting, never taken for a mark: at the start of
    // every 7th line (where an empty line's mark stands), and from the end of
    // every 11th (where its first mark will stand).
    int foreignAdded = 0;
    for (int line = 0; line < kFileLines; line += 7, ++foreignAdded) {
        editor.AddRange(line, other(0, 3, 0));
    }
    for (int line = 5; line < kFileLines; line += 11, ++foreignAdded) {
        int length = static_cast<int>(editor.Line(line).size());
        editor.AddRange(line, other(length, length + 2, 1));
    }
    // The host drops a joined line's ranges: those are the only ones to go.
    int foreignJoinedAway = 0;
    std::mt19937 random(20240601);
    auto pick = [&](int below) {
        return static_cast<int>(random() % static_cast<unsigned>(std::max(below, 1)));
    };

    // Registered with one iteration: the loop body is the whole session.
    for (auto _ : state) {
        for (int redraw = 0; redraw < kChurnRedraws; ++redraw) {
            int changes = 1 + pick(5);
            for (int i = 0; i < changes; ++i) {
                int line = std::min(editor.TopLine() + pick(height), editor.LineCount() - 1);
                int length = static_cast<int>(editor.Line(line).size());
                switch (pick(8)) {
                    case 0:
                        editor.SplitLine(line, pick(length + 1));
                        break;
                    case 1:
                        if (line + 1 < editor.LineCount()) {
                            foreignJoinedAway += ForeignOn(editor, line + 1);
                        }
                        editor.JoinWithNext(line);
                        break;
                    case 2:
                    case 3:
                        editor.Erase(line, pick(length + 1), 1 + pick(4));
                        break;
                    default:
                        editor.Insert(line, pick(length + 1), std::string(1 + pick(3), ' '));
                        break;
                }
            }
            if (redraw % 50 == 0) {
                int top = pick(std::max(1, editor.LineCount() - height));
                editor.Place(top + pick(height), 0, top, 0);
            }
            host.Redraw();
        }
    }

    int marks = 0;
    int most = 0;
    int foreignIntact = 0;
    for (int line = 0; line < editor.LineCount(); ++line) {
        marks += MarksOn(editor, line);
        most = std::max(most, MarksOn(editor, line));
        for (const hostsim::ColorRange& range : editor.Ranges(line)) {
            if (!IsMark(range) &&
                (SameColor(range, other(0, 0, 0)) || SameColor(range, other(0, 0, 1)))) {
                ++foreignIntact;
            }
        }
    }
    state.counters["redraws"] = kChurnRedraws;
    state.counters["lines"] = editor.LineCount();
    state.counters["ranges_held"] = editor.TotalRanges();
    state.counters["marks_held"] = marks;
    int foreignHeld = editor.TotalRanges() - marks;
    state.counters["foreign_added"] = foreignAdded;
    state.counters["foreign_joined"] = foreignJoinedAway;
    state.counters["foreign_held"] = foreignHeld;
    state.counters["max_marks_per_line"] = most;
    if (most > 1) return Fail(state, name, "a line holds " + std::to_string(most) + " marks");
    if (foreignIntact != foreignHeld) {
        return Fail(state, name,
                    std::to_string(foreignHeld - foreignIntact) +
                        " other plugins' ranges held lost their colors");
    }
    if (foreignHeld != foreignAdded - foreignJoinedAway) {
        return Fail(state, name,
                    std::to_string(foreignHeld) + " other plugins' ranges held, not " +
                        std::to_string(foreignAdded) + " added less " +
                        std::to_string(foreignJoinedAway) + " on joined lines");
    }
    std::string wrong = check(editor);
    if (!wrong.empty()) return Fail(state, name, "window after editing: " + wrong);
}

void BM_RangesAfterEditing(benchmark::State& state) {
    RangesAfterEditing<Session>(
        state, "BM_RangesAfterEditing",
        [](int start, int end, int kind) {
            return hostsim::ColorRange{start, end, kind == 0 ? 0x1E : 0x4F};
        },
        CheckWindowMarks);
}

#ifdef QUORVANTEL_FAR2L_EDITION
// The far2l edition in the far2l personality, the marks on: its settings in
// config.ini of a scratch profile, found through XDG_CONFIG_HOME as far2l
// finds it; the same twin, in code points. Ranges persist, as in the 1.x host.
struct Far2lSession {
    ScratchFolder profile{"profile"};
    std::unique_ptr<hostsim::Far2lHost> host;
    hostsim::Editor* editor = nullptr;
    std::unique_ptr<hostsim::Editor> plain;
    std::string error;

    bool Open(int height) {
        const std::filesystem::path folder = profile.path / "far2l" / "plugins" / "quorvantel";
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "config.ini") << "[Settings]\nEnable=1\nColor=" << kColor << "\n";
        unsetenv("FARSETTINGS");
        setenv("XDG_CONFIG_HOME", profile.path.c_str(), 1);
        hostsim::Far2lHostOptions options;
        options.exactLineBuffer = false;  // the host's own allocations are not the plugin's
        host = std::make_unique<hostsim::Far2lHost>(options);
        if (!host->Load(hostsim::ExecutableFolder() + "far2l/quorvantel.far-plug-wide")) {
            error = host->Error();
            return false;
        }
        host->Start();
        editor = &ShowDocument(*host, plain, height, hostsim::TextUnits::Utf32);
        host->SetRecording(false);
        return true;
    }
};

// As CheckWindowMarks, and every mark a plain palette attribute: none of the
// terminal's flags in bits 8 to 15, no 24-bit color.
std::string CheckFar2lMarks(const hostsim::Editor& editor) {
    std::string wrong = CheckWindowMarks(editor);
    int last = std::min(editor.TopLine() + editor.Height(), editor.LineCount());
    for (int line = editor.TopLine(); line < last && wrong.empty(); ++line) {
        for (const hostsim::ColorRange& range : editor.Ranges(line)) {
            if (IsMark(range) && range.attributes != std::uint64_t(kColor * 17)) {
                wrong = "line " + std::to_string(line) + " holds a mark of attributes " +
                        std::to_string(range.attributes);
            }
        }
    }
    return wrong;
}

// far2l's ranges: the mark at a position, and the i-th other plugin's range
// starting there, each with 24-bit colors of its own.
hostsim::ColorRange Far2lMark(int at) {
    return hostsim::Far2lRange(at, at, std::uint64_t(kColor * 17));
}
hostsim::ColorRange Far2lSharing(int at, int i) {
    const std::uint32_t rgb = 0x203040u + 0x010203u * static_cast<std::uint32_t>(i);
    return hostsim::Far2lRange(at, at + 1 + i,
                               hostsim::Far2lAttributes(0x1E, rgb, true, rgb ^ 0xFFFFFFu, true));
}

// Per line shown: read the line, read its ranges and past the last (the
// mark alone: 2), and when it changed: remove the old mark, add the new one.
void BM_Far2lRedrawSteady(benchmark::State& state) {
    RedrawsAfterChanges<Far2lSession>(
        state, "BM_Far2lRedrawSteady", 1, 3, [](hostsim::Editor&, int) {}, CheckFar2lMarks);
}

void BM_Far2lRedrawChangedLines(benchmark::State& state) {
    RedrawsAfterChanges<Far2lSession>(state, "BM_Far2lRedrawChangedLines", 1, 5, ChangeWindowLines,
                                      CheckFar2lMarks);
}

// k other ranges at each old mark: each read once more, and put back with
// its true colors after the removal took it.
void BM_Far2lRedrawSharedStart(benchmark::State& state) {
    RedrawsAfterChanges<Far2lSession>(
        state, "BM_Far2lRedrawSharedStart", 1, 5 + 2 * kSharing,
        [](hostsim::Editor& editor, int round) {
            ShareMarkStartsWith(editor, round, Far2lMark, Far2lSharing);
        },
        [](const hostsim::Editor& editor) {
            return CheckFar2lMarks(editor) + CheckSharedRangesOf(editor, Far2lSharing);
        });
}

// Switched off through the menu, the plugin cleans the window it painted at
// the next redraw; after that no call at all.
void BM_Far2lRedrawMarksOff(benchmark::State& state) {
    RedrawsWithMarksOff<Far2lSession>(state, "BM_Far2lRedrawMarksOff",
                                      [](hostsim::Far2lHost& host) {
                                          host.OpenFromMenu(0);
                                          host.Redraw();
                                      });
}

void BM_Far2lRangesAfterEditing(benchmark::State& state) {
    RangesAfterEditing<Far2lSession>(
        state, "BM_Far2lRangesAfterEditing",
        [](int start, int end, int kind) {
            return kind == 0
                       ? hostsim::Far2lRange(
                             start, end, hostsim::Far2lAttributes(0x1E, 0x3366CC, true, 0, false))
                       : hostsim::Far2lRange(
                             start, end, hostsim::Far2lAttributes(0x4F, 0, false, 0x994411, true));
        },
        CheckFar2lMarks);
}
#endif

// A scratch folder holding a file of numbered 100-byte lines, `mebibytes` in all.
struct BigFile {
    ScratchFolder scratch{"file"};
    std::filesystem::path folder = scratch.path;
    std::string path;
    double bytes = 0;
    int lines = 0;  // as the editor counts them: the empty one after the last line end too

    explicit BigFile(int mebibytes) {
        path = (folder / "big.txt").string();
        std::string text;
        const std::size_t size = static_cast<std::size_t>(mebibytes) << 20;
        text.reserve(size + 100);
        const std::string blanks(92, ' ');
        for (lines = 0; text.size() < size; ++lines) {
            const std::string number = std::to_string(lines);
            text += std::string(7 - number.size(), '0') + number + blanks + "\n";
        }
        ++lines;
        std::FILE* file = std::fopen(path.c_str(), "wb");
        if (file != nullptr) {
            bytes = static_cast<double>(std::fwrite(text.data(), 1, text.size(), file));
            std::fclose(file);
        }
    }
};

// The plain reading to compare with: the whole file in one read, as the
// program's reader starts.
std::size_t ReadWhole(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return 0;
    std::string text(static_cast<std::size_t>(std::filesystem::file_size(path)), '\0');
    std::size_t read = std::fread(&text[0], 1, text.size(), file);
    std::fclose(file);
    benchmark::DoNotOptimize(text.data());
    return read;
}

// standin-editor in-process on the file, the marks on: to its end, ten pages
// back, F10. Empty when the end was reached and shown; else what went wrong.
std::string OpenAndScroll(const BigFile& file) {
    std::deque<standin::KeyEvent> keys = {standin::Press(standin::Key::CtrlEnd)};
    for (int i = 0; i < 10; ++i) keys.push_back(standin::Press(standin::Key::PageUp));
    keys.push_back(standin::Press(standin::Key::F10));
    std::vector<std::string> statusAfterKey;
    standin::Console console;
    console.read = [&] {
        if (keys.empty()) return standin::Press(standin::Key::Escape);
        standin::KeyEvent key = keys.front();
        keys.pop_front();
        return key;
    };
    console.show = [&](const standin::Canvas& canvas) {
        statusAfterKey.push_back(canvas.Text(canvas.Height() - 1) + canvas.Text(0));
    };
    console.size = [](int& width, int& height) {
        width = 80;
        height = 25;
    };
    standin::Terminal terminal;
    terminal.problem = [] { return std::string(); };
    terminal.open = [&console] { return std::make_shared<standin::Console>(console); };
    std::ostringstream out;
    std::ostringstream err;
    int status =
        standin::RunProgram({"--root-key", "Software\\QuorvantelBench", "--registry",
                             (file.folder / "registry.reg").string(), "--enable", "1", file.path},
                            out, err, terminal);
    registry::StopUsingFile();
    registry::Reset();
    if (status != standin::kExitDone) return "standin-editor exited with " + std::to_string(status);
    const std::string end = "Line " + std::to_string(file.lines) + "/" + std::to_string(file.lines);
    if (statusAfterKey.size() < 2 || statusAfterKey[1].find(end) == std::string::npos) {
        return "the file's end was not shown after Ctrl+End";
    }
    return std::string();
}

// Seconds per 100 MiB that standin-editor takes to open a file of that many
// MiB and scroll through it, and the plain reading of the same file in the
// same run.
void BM_OpenAndScrollBigFile(benchmark::State& state) {
    const char* name = "BM_OpenAndScrollBigFile";
    const int mebibytes = static_cast<int>(state.range(0));
    BigFile file(mebibytes);
    if (file.bytes < static_cast<double>(mebibytes) * (1 << 20)) {
        return Fail(state, name, "the file could not be written");
    }
    const double hundredMegabytes = 100.0 * (1 << 20);
    double program = 0;
    double reading = 0;
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        if (ReadWhole(file.path) != static_cast<std::size_t>(file.bytes)) {
            return Fail(state, name, "the file could not be read");
        }
        double read = Seconds(Clock::now() - start);
        start = Clock::now();
        std::string wrong = OpenAndScroll(file);
        double run = Seconds(Clock::now() - start);
        if (!wrong.empty()) return Fail(state, name, wrong);
        state.SetIterationTime(run);
        program += run;
        reading += read;
    }
    double iterations = static_cast<double>(state.iterations());
    state.counters["s_per_100MiB"] = program / iterations * hundredMegabytes / file.bytes;
    state.counters["read_s_per_100MiB"] = reading / iterations * hundredMegabytes / file.bytes;
    state.counters["ratio"] = program / reading;
}

bool CounterWorks() {
    allocations::Start();
    void* volatile block = std::malloc(24);
    std::free(block);
    std::string* text = new std::string(100, 'x');
    benchmark::DoNotOptimize(text);
    delete text;
    return allocations::Stop() >= 2;
}

}  // namespace

BENCHMARK(BM_RedrawSteady)->Arg(25)->Arg(50)->Arg(200);
BENCHMARK(BM_RedrawChangedLines)->Arg(25)->Arg(50)->Arg(200)->UseManualTime();
BENCHMARK(BM_RedrawSharedStart)->Arg(25)->Arg(50)->Arg(200)->UseManualTime();
BENCHMARK(BM_RedrawMarksOff)->Arg(25)->Arg(50)->Arg(200);
BENCHMARK(BM_UnicodeRedrawSteady)->Arg(25)->Arg(50)->Arg(200)->UseManualTime();
BENCHMARK(BM_UnicodeRedrawChangedLines)->Arg(25)->Arg(50)->Arg(200)->UseManualTime();
BENCHMARK(BM_UnicodeRedrawMarksOff)->Arg(25)->Arg(50)->Arg(200);
BENCHMARK(BM_RangesAfterEditing)
    ->Arg(25)
    ->Arg(50)
    ->Arg(200)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
#ifdef QUORVANTEL_FAR2L_EDITION
BENCHMARK(BM_Far2lRedrawSteady)->Arg(25)->Arg(50)->Arg(200)->UseManualTime();
BENCHMARK(BM_Far2lRedrawChangedLines)->Arg(25)->Arg(50)->Arg(200)->UseManualTime();
BENCHMARK(BM_Far2lRedrawSharedStart)->Arg(25)->Arg(50)->Arg(200)->UseManualTime();
BENCHMARK(BM_Far2lRedrawMarksOff)->Arg(25)->Arg(50)->Arg(200);
BENCHMARK(BM_Far2lRangesAfterEditing)
    ->Arg(25)
    ->Arg(50)
    ->Arg(200)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
#endif
BENCHMARK(BM_OpenAndScrollBigFile)
    ->Arg(100)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    if (!CounterWorks()) {
        std::fprintf(stderr, "the allocation counter sees no allocations\n");
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (failures != 0) {
        std::fprintf(stderr, "%d benchmark(s) broke a bound\n", failures);
        return 1;
    }
    std::printf("all bounds held\n");
    return 0;
}
