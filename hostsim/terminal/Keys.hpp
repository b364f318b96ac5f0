// A key as the stand-in editor understands it, whatever the terminal sent.
#pragma once

namespace standin {

enum class Key {
    None,
    Char,  // a character of the host's single-byte code page, in KeyEvent::ch
    Up,
    Down,
    Left,
    Right,
    PageUp,
    PageDown,
    Home,
    End,
    CtrlHome,
    CtrlEnd,
    Enter,
    Backspace,
    Delete,
    Tab,
    ShiftTab,
    Escape,
    F1,
    F10,
    F11,
    AltShiftF9,
    Resize,  // the terminal changed its size
};

struct KeyEvent {
    Key key = Key::None;
    char ch = 0;
};

inline KeyEvent Press(Key key) { return KeyEvent{key, 0}; }
inline KeyEvent Typed(char ch) { return KeyEvent{Key::Char, ch}; }

}  // namespace standin
