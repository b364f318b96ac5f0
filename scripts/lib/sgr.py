"""ANSI SGR color sequences, as the stand-in editor writes them and tmux
reports them: one reader for the picture script and the terminal tests."""
import re

SGR = re.compile(r"\x1b\[([0-9;]*)m")


def new_state():
    """Colors as SGR indexes 0-15; None where the terminal's default stands."""
    return {"foreground": None, "background": None, "bold": False, "reverse": False}


def apply_sgr(state, parameters):
    """Applies the parameters of one sequence (the text between '[' and 'm')."""
    codes = [int(c) for c in parameters.split(";") if c] or [0]
    i = 0
    while i < len(codes):
        code = codes[i]
        if code == 0:
            state.update(new_state())
        elif code == 1:
            state["bold"] = True
        elif code == 7:
            state["reverse"] = True
        elif code == 27:
            state["reverse"] = False
        elif 30 <= code <= 37:
            state["foreground"] = code - 30
        elif 90 <= code <= 97:
            state["foreground"] = code - 90 + 8
        elif code == 39:
            state["foreground"] = None
        elif 40 <= code <= 47:
            state["background"] = code - 40
        elif 100 <= code <= 107:
            state["background"] = code - 100 + 8
        elif code == 49:
            state["background"] = None
        elif code in (38, 48) and i + 2 < len(codes) and codes[i + 1] == 5:
            state["foreground" if code == 38 else "background"] = codes[i + 2]
            i += 2
        i += 1


def styled_rows(text, state=None):
    """Yields each row of text as a list of (char, state snapshot); the state
    runs on across rows, as a terminal's does."""
    state = new_state() if state is None else state
    for row_text in text.split("\n"):
        row, at = [], 0
        for match in SGR.finditer(row_text):
            row += [(ch, dict(state)) for ch in row_text[at:match.start()]]
            at = match.end()
            apply_sgr(state, match.group(1))
        row += [(ch, dict(state)) for ch in row_text[at:]]
        yield row
