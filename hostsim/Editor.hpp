// The host's editor as plugins see it: lines, a window onto them, a cursor, and
// the color ranges plugins have added, kept until a plugin removes them.
#pragma once

#include <string>
#include <vector>

#include "../plugin/host/HostInterface.hpp"

namespace hostsim {

struct ColorRange {
    int start;
    int end;
    int color;  // as added: attribute in the low byte, flags above
    bool operator==(const ColorRange& other) const {
        return start == other.start && end == other.end && color == other.color;
    }
};

// Ways a host can fall short, for tests of how the plugin copes.
struct EditorFaults {
    bool ignoreRemovals = false;       // ECTL_ADDCOLOR with color 0 removes nothing
    bool leaveStringUnfilled = false;  // ECTL_GETSTRING answers 0 and fills nothing
};

class Editor {
  public:
    EditorFaults faults;

    Editor(int id, std::string fileName, std::vector<std::string> lines, int width, int height);

    int Id() const { return id_; }
    const std::string& FileName() const { return fileName_; }
    int LineCount() const { return static_cast<int>(lines_.size()); }
    const std::string& Line(int line) const { return lines_.at(line); }
    const std::vector<ColorRange>& Ranges(int line) const { return ranges_.at(line); }
    int TotalRanges() const;

    int Width() const { return width_; }
    int Height() const { return height_; }
    int CurLine() const { return curLine_; }
    int CurPos() const { return curPos_; }
    int TopLine() const { return topLine_; }
    int LeftPos() const { return leftPos_; }
    int TabSize() const { return tabSize_; }
    bool Changed() const { return changed_; }

    // Window and cursor as a user or a test sets them; the cursor stays inside
    // the file and the window follows it.
    void Resize(int width, int height);
    void SetTabSize(int tabSize) { tabSize_ = tabSize > 0 ? tabSize : 1; }
    void Place(int curLine, int curPos, int topLine, int leftPos);

    // Edits leave every range where it was, as the host does.
    void SetLine(int line, std::string text);
    void Insert(int line, int pos, const std::string& text);
    void Erase(int line, int pos, int count);
    void SplitLine(int line, int pos);
    void JoinWithNext(int line);

    // Ranges other plugins might have left.
    void AddRange(int line, ColorRange range) { ranges_.at(line).push_back(range); }

    // Screen column of a character position, tabs expanded; positions past the
    // end take one column each.
    int ColumnOf(int line, int pos) const;
    int PositionAtColumn(int line, int column) const;
    // The column after a character that starts at `column`.
    int ColumnAfter(char ch, int column) const {
        return ch == '\t' ? (column / tabSize_ + 1) * tabSize_ : column + 1;
    }

    // The editor-control services; the answer is what the host returns.
    int GetInfo(EditorInfo& info) const;
    int SetPosition(const EditorSetPosition& position);
    int GetString(EditorGetString& string) const;
    int AddColor(const EditorColor& color);
    int GetColor(EditorColor& color) const;

  private:
    int LineOf(int stringNumber) const;  // -1 if outside the file
    void KeepCursorInside();

    int id_;
    std::string fileName_;
    std::vector<std::string> lines_;
    std::vector<std::vector<ColorRange>> ranges_;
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
