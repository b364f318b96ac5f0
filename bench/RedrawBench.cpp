// One EE_REDRAW through the plugin, loaded by file name into the stand-in host,
// for windows 25, 50 and 200 lines high. Besides the time, each benchmark
// checks what a redraw costs the host: service calls, ranges left behind and
// heap allocations. A broken bound marks the benchmark as failed and makes the
// program exit with 1, so a short run (--benchmark_min_time=0.01) is a check.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "Allocations.hpp"
#include "Host.hpp"
#include "Registry.h"
#include "RegistryTesting.hpp"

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
        editor = &host->OpenEditor(Document(), kWidth, height);
        editor->Place(kTopLine + height / 2, 3, kTopLine, 0);
        plain = std::make_unique<hostsim::Editor>(0, "plain.txt", Document(), kWidth, height);
        plain->Place(kTopLine + height / 2, 3, kTopLine, 0);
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

int CallsOfOneRedraw(hostsim::Host& host) {
    host.Record().Clear();
    host.SetRecording(true);
    host.Redraw();
    host.SetRecording(false);
    return static_cast<int>(host.Record().Size());
}

long AllocationsOfOneRedraw(hostsim::Host& host) {
    allocations::Start();
    host.Redraw();
    return allocations::Stop();
}

// A fresh recorder has to grow while it records a redraw: if the counter saw
// nothing then, its zero for the plugin would mean nothing either.
bool CounterSeesRedrawAllocations(hostsim::Host& host) {
    host.Record() = hostsim::Recorder();
    host.SetRecording(true);
    long seen = AllocationsOfOneRedraw(host);
    host.SetRecording(false);
    host.Record() = hostsim::Recorder();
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

// The host's own drawing of the same window without marks, timed for about
// as long as the plugin's redraws were, in the same run: their ratio is what
// the plugin adds to a redraw.
void ReportAgainstHost(benchmark::State& state, Session& session, double pluginSeconds) {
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
void TimeRedraws(benchmark::State& state, Session& session) {
    Clock::time_point start = Clock::now();
    for (auto _ : state) session.host->Redraw();
    ReportAgainstHost(state, session, Seconds(Clock::now() - start));
}

// Redraws after a change each, timed alone (the benchmark runs on manual time).
template <class Change>
void TimeRedrawsAfter(benchmark::State& state, Session& session, Change change) {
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

// Every line of the window changed its length since the last redraw.
void BM_RedrawChangedLines(benchmark::State& state) {
    const char* name = "BM_RedrawChangedLines";
    int height = static_cast<int>(state.range(0));
    Session session;
    if (!session.Open(height)) return Fail(state, name, session.error);
    hostsim::Host& host = *session.host;
    hostsim::Editor& editor = *session.editor;
    host.Redraw();

    RedrawCost cost;
    ChangeWindowLines(editor, 0);
    cost.calls = CallsOfOneRedraw(host);
    std::string wrong = CheckWindowMarks(editor);
    if (!wrong.empty()) return Fail(state, name, "after the lines changed " + wrong);
    ChangeWindowLines(editor, 1);
    cost.allocations = AllocationsOfOneRedraw(host);
    wrong = CheckWindowMarks(editor);
    if (!wrong.empty()) return Fail(state, name, "after the lines changed back " + wrong);
    // Per line: move, read, read the old mark, remove it, read again, add.
    cost.bound = 2 + 6 * height;
    if (!WithinBounds(state, name, cost)) return;

    TimeRedrawsAfter(state, session, [&](int round) { ChangeWindowLines(editor, round); });
    wrong = CheckWindowMarks(editor);
    if (!wrong.empty()) return Fail(state, name, "after the timed redraws " + wrong);
    ReportCost(state, cost);
}

// Marks switched off through the menu after they were shown.
void BM_RedrawMarksOff(benchmark::State& state) {
    const char* name = "BM_RedrawMarksOff";
    int height = static_cast<int>(state.range(0));
    Session session;
    if (!session.Open(height)) return Fail(state, name, session.error);
    hostsim::Host& host = *session.host;
    host.Redraw();
    host.Script().Menus({1, -1});
    host.Open(OPEN_EDITOR, 0);
    if (session.editor->TotalRanges() != 0) {
        return Fail(
            state, name,
            "switching off left " + std::to_string(session.editor->TotalRanges()) + " ranges");
    }

    RedrawCost cost;
    cost.calls = CallsOfOneRedraw(host);
    cost.allocations = AllocationsOfOneRedraw(host);
    if (!WithinBounds(state, name, cost)) return;

    TimeRedraws(state, session);
    ReportCost(state, cost);
}

// A session of editing: 10,000 redraws, lines changed, split and joined
// between them, the window scrolled now and then, other plugins' ranges about.
// The host keeps every range until removed, so a lost mark would pile up here.
void BM_RangesAfterEditing(benchmark::State& state) {
    const char* name = "BM_RangesAfterEditing";
    int height = static_cast<int>(state.range(0));
    Session session;
    if (!session.Open(height)) return Fail(state, name, session.error);
    hostsim::Host& host = *session.host;
    hostsim::Editor& editor = *session.editor;
    // Another plugin's highlighting: not a solid block, so never taken for a mark.
    for (int line = 0; line < kFileLines; line += 7) editor.AddRange(line, {0, 3, 0x1E});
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
    for (int line = 0; line < editor.LineCount(); ++line) {
        marks += MarksOn(editor, line);
        most = std::max(most, MarksOn(editor, line));
    }
    state.counters["redraws"] = kChurnRedraws;
    state.counters["lines"] = editor.LineCount();
    state.counters["ranges_held"] = editor.TotalRanges();
    state.counters["marks_held"] = marks;
    state.counters["foreign_held"] = editor.TotalRanges() - marks;
    state.counters["max_marks_per_line"] = most;
    if (most > 1) return Fail(state, name, "a line holds " + std::to_string(most) + " marks");
    std::string wrong = CheckWindowMarks(editor);
    if (!wrong.empty()) return Fail(state, name, "window after editing: " + wrong);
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
BENCHMARK(BM_RedrawMarksOff)->Arg(25)->Arg(50)->Arg(200);
BENCHMARK(BM_RangesAfterEditing)
    ->Arg(25)
    ->Arg(50)
    ->Arg(200)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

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
