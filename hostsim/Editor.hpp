// The host's editor as plugins see it: lines, a window onto them, a cursor, and
// the color ranges plugins have added. One model for every personality: the
// 1.x host counts positions in bytes, the Unicode host in UTF-16 code units,
// far2l in UTF-32 code points.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "../plugin/ansi/host/HostInterface.hpp"
#include "../plugin/unicode/host/HostInterface.hpp"

namespace hostsim {

struct ColorRange {
    int start;
    int end;
    int color;  // 1.x host: attribute in the low byte, flags above; far2l: the attribute's
                // low 16 bits; 0 for the Unicode host
    // The Unicode host's range.
    std::uint64_t flags = 0;
    unicode::FarColor farColor{};
    unicode::Uuid owner{};
    std::uint32_t priority = 0;
    // far2l's range: the cell's whole 64-bit attribute, 24-bit colors above
    // the low 16 bits, and whether it was added with ECF_TAB1.
    std::uint64_t attributes = 0;
    bool tab1 = false;
    bool operator==(const ColorRange& other) const;
};

// How positions are counted: what a character of a line is.
enum class TextUnits { Bytes, Utf16, Utf32 };

// Ways a host can fall short, for tests of how the plugin copes.
struct EditorFaults {
    bool ignoreRemovals = false;       // ECTL_ADDCOLOR with color 0 removes nothing
    bool leaveStringUnfilled = false;  // ECTL_GETSTRING answers 0 and fills nothing
};

class Editor {
  public:
    EditorFaults faults;

    // Lines are bytes for TextUnits::Bytes, UTF-8 for TextUnits::Utf16.
    Editor(int id, std::string fileName, std::vector<std::string> lines, int width, int height,
           TextUnits units = TextUnits::Bytes);

    int Id() const { return id_; }
    TextUnits Units() const { return units_; }
    const std::string& FileName() const { return fileName_; }
    int LineCount() const { return static_cast<int>(lines_.size()); }
    const std::string& Line(int line) const { return lines_.at(line).text; }
    // The line as the Unicode host serves it.
    const std::u16string& WideLine(int line) const { return lines_.at(line).wide; }
    // The line as far2l serves it.
    const std::u32string& Utf32Line(int line) const { return lines_.at(line).points; }
    // The line's length in positions.
    int Length(int line) const;
    const std::vector<ColorRange>& Ranges(int line) const { return lines_.at(line).ranges; }
    int TotalRanges() const;

    int Width() const { return width_; }
    int Height() const { return height_; }
    int CurLine() const { return curLine_; }
    int CurPos() const { return curPos_; }
    int TopLine() const { return topLine_; }
    int LeftPos() const { return leftPos_; }
    int TabSize() const { return tabSize_; }
    int Overtype() const { return overtype_; }
    bool Changed() const { return changed_; }

    // Window and cursor as a user or a test sets them; the cursor stays inside
    // the file and the window follows it.
    void Resize(int width, int height);
    void SetTabSize(int tabSize) { tabSize_ = tabSize > 0 ? tabSize : 1; }
    void Place(int curLine, int curPos, int topLine, int leftPos);

    // Edits leave every range where it was, as the host does; positions are
    // the editor's units, texts UTF-8 (or bytes).
    void SetLine(int line, std::string text);
    // For the Unicode host: any UTF-16, lone surrogates too.
    void SetWideLine(int line, std::u16string text);
    // For far2l: any 32-bit values, invalid code points too.
    void SetUtf32Line(int line, std::u32string text);
    void Insert(int line, int pos, const std::string& text);
    void Erase(int line, int pos, int count);
    void SplitLine(int line, int pos);
    void JoinWithNext(int line);
    // Ranges belong to the line: they move with it, and die with it.
    void InsertLine(int line, std::string text);
    void DeleteLine(int line);

    // Ranges other plugins might have left; far2l's ECTL_ADDCOLOR too, which
    // appends without looking at what the line holds.
    void AddRange(int line, ColorRange range) { lines_.at(line).ranges.push_back(range); }
    // Every range of the line starting at `start`, whoever added it; all of
    // them for -1. Gives how many went.
    int RemoveRangesStartingAt(int line, int start);

    // Screen column of a position, tabs expanded; positions past the end take
    // one column each, and the second half of a surrogate pair none.
    int ColumnOf(int line, int pos) const;
    int PositionAtColumn(int line, int column) const;
    // The column after a character that starts at `column`.
    int ColumnAfter(char ch, int column) const {
        return ch == '\t' ? (column / tabSize_ + 1) * tabSize_ : column + 1;
    }

    // The 1.x host's editor-control services; the answer is what it returns.
    int GetInfo(EditorInfo& info) const;
    int SetPosition(const EditorSetPosition& position);
    int GetString(EditorGetString& string) const;
    int AddColor(const EditorColor& color);
    int GetColor(EditorColor& color) const;

    // The Unicode host's range services, on a line chosen as LineOf does.
    // Ranges stay sorted by priority, equal ones in the order added.
    void AddPriorityRange(int line, const ColorRange& range, bool autoDelete);
    const ColorRange* RangeAt(int line, int index) const;
    // The owner's ranges starting at `start` (all of them for -1).
    void DeleteOwnRanges(int line, const unicode::Uuid& owner, long long start);
    // Before each redraw: the lines ranges were added to with auto-delete lose
    // every auto-delete range, whoever added it.
    void SweepAutoDeleted();

    // The line a StringNumber names: the cursor's for any negative value,
    // -1 if outside the file.
    int LineOf(long long stringNumber) const;

  private:
    struct TextLine {
        std::string text;
        std::u16string wide;    // kept for the Unicode host only
        std::u32string points;  // kept for far2l only
        std::vector<ColorRange> ranges;
        bool autoDeletePending = false;
    };
    TextLine MakeLine(std::string text) const;
    void Rewide(TextLine& line) const;
    // The line as positions: bytes, UTF-16 code units or code points.
    template <typename Visit>
    void ForEachUnit(int line, Visit visit) const;
    // Edits the line's units, whichever string holds them, and its text after.
    template <typename Edit>
    void EditUnits(TextLine& line, Edit edit);
    // The second half of a surrogate pair, which takes no cell of its own.
    bool PairSecondHalf(char32_t unit, char32_t previous) const;
    int ColumnAfterUnit(char32_t unit, char32_t previous, int column) const;
    void KeepCursorInside();

    int id_;
    TextUnits units_;
    std::string fileName_;
    std::vector<TextLine> lines_;
    int pendingLines_ = 0;
    int width_;
    int height_;
    int curLine_ = 0;
    int curPos_ = 0;
    int topLine_ = 0;
    int leftPos_ = 0;
    int tabSize_ = 8;
    int overtype_ = 0;
    bool changed_ = false;
};

}  // namespace hostsim
