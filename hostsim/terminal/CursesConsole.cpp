#include "CursesConsole.hpp"

#include <curses.h>
#include <langinfo.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <map>

#include "Palette.hpp"

namespace standin {

namespace {

// Key codes of our own for keys curses has no code for.
constexpr int kCtrlHomeCode = KEY_MAX + 1;
constexpr int kCtrlEndCode = KEY_MAX + 2;
constexpr int kAltShiftF9Code = KEY_MAX + 3;

struct Sequence {
    const char* text;
    int code;
};
// What xterm, tmux and rxvt send for the keys the editor uses, for terminal
// descriptions that lack them: an unknown sequence would arrive as Esc,
// which quits.
constexpr Sequence kSequences[] = {
    {"\033[1;5H", kCtrlHomeCode}, {"\033[1;5F", kCtrlEndCode}, {"\033[7^", kCtrlHomeCode},
    {"\033[8^", kCtrlEndCode},    {"\033OP", KEY_F(1)},        {"\033[11~", KEY_F(1)},
    {"\033[21~", KEY_F(10)},      {"\033[23~", KEY_F(11)},     {"\033[A", KEY_UP},
    {"\033[B", KEY_DOWN},         {"\033[C", KEY_RIGHT},       {"\033[D", KEY_LEFT},
    {"\033OA", KEY_UP},           {"\033OB", KEY_DOWN},        {"\033OC", KEY_RIGHT},
    {"\033OD", KEY_LEFT},         {"\033[H", KEY_HOME},        {"\033[F", KEY_END},
    {"\033OH", KEY_HOME},         {"\033OF", KEY_END},         {"\033[1~", KEY_HOME},
    {"\033[4~", KEY_END},         {"\033[3~", KEY_DC},         {"\033[5~", KEY_PPAGE},
    {"\033[6~", KEY_NPAGE},       {"\033[Z", KEY_BTAB},        {"\033[20;4~", kAltShiftF9Code},
};

struct CodeKey {
    int code;
    Key key;
};
constexpr CodeKey kCodes[] = {
    {KEY_UP, Key::Up},
    {KEY_DOWN, Key::Down},
    {KEY_LEFT, Key::Left},
    {KEY_RIGHT, Key::Right},
    {KEY_PPAGE, Key::PageUp},
    {KEY_NPAGE, Key::PageDown},
    {KEY_HOME, Key::Home},
    {KEY_END, Key::End},
    {KEY_ENTER, Key::Enter},
    {KEY_BACKSPACE, Key::Backspace},
    {KEY_DC, Key::Delete},
    {KEY_BTAB, Key::ShiftTab},
    {KEY_RESIZE, Key::Resize},
    {KEY_F(1), Key::F1},
    {KEY_F(10), Key::F10},
    {KEY_F(11), Key::F11},
    {kCtrlHomeCode, Key::CtrlHome},
    {kCtrlEndCode, Key::CtrlEnd},
    {kAltShiftF9Code, Key::AltShiftF9},
};
// Characters that are keys rather than text.
constexpr CodeKey kCharacters[] = {
    {'\r', Key::Enter},  {'\n', Key::Enter},    {'\t', Key::Tab},
    {8, Key::Backspace}, {127, Key::Backspace},
};

// Box drawing and other glyphs for a terminal that cannot show them.
char Plain(char32_t glyph) {
    if (glyph < 0x80) return static_cast<char>(glyph);
    switch (glyph) {
        case U'═':
        case U'─':
            return '-';
        case U'║':
            return '|';
        case U'╔':
        case U'╗':
        case U'╚':
        case U'╝':
        case U'╟':
        case U'╢':
            return '+';
        default:
            return '?';
    }
}

class Session {
  public:
    Session() {
        std::setlocale(LC_ALL, "");
        utf8_ = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
        screen_ = newterm(nullptr, stdout, stdin);
        if (screen_ == nullptr) return;
        // Esc alone must not wait a second for a sequence that never comes.
        if (std::getenv("ESCDELAY") == nullptr) set_escdelay(25);
        raw();
        noecho();
        nonl();
        keypad(stdscr, TRUE);
        if (has_colors() && start_color() == OK) colors_ = COLORS;
        pairs_ = ColorPairs(COLOR_PAIRS, [](short pair, short foreground, short background) {
            init_pair(pair, foreground, background);
        });
        for (const Sequence& sequence : kSequences) {
            const int code = key_defined(sequence.text);
            if (code == 0) {
                define_key(sequence.text, sequence.code);
            } else if (code > 0 && sequence.code > KEY_MAX) {
                // The description names the key (kHOM5 and the like) under a code of its own.
                aliases_[code] = sequence.code;
            }
        }
    }
    ~Session() {
        if (screen_ == nullptr) return;
        endwin();
        delscreen(screen_);
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    bool Open() const { return screen_ != nullptr; }

    KeyEvent Read() {
        for (;;) {
            const KeyEvent key = Next();
            if (key.key != Key::None) return key;
        }
    }

    void Show(const Canvas& canvas) {
        for (int row = 0; row < canvas.Height() && row < LINES; ++row) {
            for (int column = 0; column < canvas.Width() && column < COLS; ++column) {
                const Glyph& glyph = canvas.At(row, column);
                const TerminalLook look = LookOf(glyph.attribute, colors_);
                attr_t attributes = A_NORMAL;
                if (look.bold) attributes |= A_BOLD;
                if (look.reverse) attributes |= A_REVERSE;
                const short pair = colors_ > 0 ? pairs_.For(look.foreground, look.background) : 0;
                const wchar_t ch = utf8_ ? static_cast<wchar_t>(glyph.ch) : Plain(glyph.ch);
                const wchar_t text[2] = {ch, 0};
                cchar_t cell;
                setcchar(&cell, text, attributes, pair, nullptr);
                mvadd_wch(row, column, &cell);
            }
        }
        if (canvas.cursorRow >= 0) {
            curs_set(1);
            move(canvas.cursorRow, canvas.cursorColumn);
        } else {
            curs_set(0);
        }
        refresh();
    }

    void Size(int& width, int& height) const {
        width = COLS;
        height = LINES;
    }

  private:
    KeyEvent Next() {
        wint_t ch = 0;
        const int kind = get_wch(&ch);
        if (kind == ERR) return {};
        if (kind == KEY_CODE_YES) {
            const auto alias = aliases_.find(static_cast<int>(ch));
            const int code = alias != aliases_.end() ? alias->second : static_cast<int>(ch);
            for (const CodeKey& known : kCodes) {
                if (known.code == code) return Press(known.key);
            }
            return {};
        }
        if (ch == 27) return EscapeOrUnknown();
        for (const CodeKey& known : kCharacters) {
            if (known.code == static_cast<int>(ch)) return Press(known.key);
        }
        char byte = 0;
        if (ch < 32 || !GlyphByte(static_cast<char32_t>(ch), byte)) return {};
        return Typed(byte);
    }

    // Esc alone, or the start of something curses did not know and whose
    // rest is already waiting: a sequence (Esc [ or Esc O, up to its final
    // byte) or an Alt chord, dropped whole. A key right behind a lone Esc
    // is kept for the next read.
    KeyEvent EscapeOrUnknown() {
        nodelay(stdscr, TRUE);
        wint_t next = 0;
        const int kind = get_wch(&next);
        KeyEvent key = Press(Key::Escape);
        if (kind == KEY_CODE_YES) {
            ungetch(static_cast<int>(next));
        } else if (kind != ERR && next == 27) {
            unget_wch(next);
        } else if (kind != ERR) {
            key = KeyEvent{};
            if (next == '[') {
                // Parameters and intermediates up to the final byte.
                wint_t part = 0;
                while (get_wch(&part) != ERR && (part < 0x40 || part > 0x7E)) {
                }
            } else if (next == 'O') {
                wint_t part = 0;
                get_wch(&part);
            }
        }
        nodelay(stdscr, FALSE);
        return key;
    }

    SCREEN* screen_ = nullptr;
    bool utf8_ = false;
    int colors_ = 0;
    ColorPairs pairs_{0, nullptr};
    std::map<int, int> aliases_;
};

}  // namespace

Terminal CursesTerminal() {
    Terminal terminal;
    terminal.problem = []() -> std::string {
        if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
            return "interactive mode needs a terminal on standard input and output";
        }
        const char* term = std::getenv("TERM");
        if (term == nullptr || *term == 0 || std::strcmp(term, "dumb") == 0) {
            return "interactive mode needs a terminal type (TERM) that can place the cursor";
        }
        return "";
    };
    terminal.open = []() -> std::shared_ptr<Console> {
        auto session = std::make_shared<Session>();
        if (!session->Open()) return nullptr;
        auto console = std::make_shared<Console>();
        // The session ends, and the terminal is restored, with the console.
        console->read = [session]() { return session->Read(); };
        console->show = [session](const Canvas& canvas) { session->Show(canvas); };
        console->size = [session](int& width, int& height) { session->Size(width, height); };
        return console;
    };
    return terminal;
}

}  // namespace standin
