#!/usr/bin/env python3
"""Two tmux panes' screens with their colours compared, from `tmux capture-pane -e -p` of each,
cell by cell: the glyph, its foreground and its background as PC colour numbers (0-15). What the
eye cannot tell apart compares equal, so two terminals' ways of sending one screen do: a blank's
foreground is left out, the terminal's default foreground is the PC's light grey, bold on a dark
colour is its bright one, and blinking is not drawn (the Windows console cannot blink). A
background sent as the terminal's default (SGR 49) matches any: wine's console sends grey on a
colour as the default colours (39 and 49), though the cell has its colour; so do the blanks
capture-pane leaves off a row's end.

Usage: pane_colours.py COLUMNS ROWS CAPTURE-A CAPTURE-B
Exit status 0 when the screens are the same; 1, with the first cells that differ, when not.
"""
import re
import sys

SGR = re.compile(r"\x1b\[([0-9;]*)m")
# ANSI colour order (red, green, yellow, blue...) to the PC's (blue, green, cyan, red...).
PC = [0, 4, 2, 6, 1, 5, 3, 7]


def cells(text, columns):
    fg, bg, bold = 7, 0, False
    rows = []
    for line in text.split("\n"):
        row, at = [], 0
        for m in SGR.finditer(line):
            row += [(c, fg, bg, bold) for c in line[at:m.start()]]
            at = m.end()
            params = [int(p) if p else 0 for p in m.group(1).split(";")]
            i = 0
            while i < len(params):
                p = params[i]
                if p == 0:
                    fg, bg, bold = 7, 0, False
                elif p == 1:
                    bold = True
                elif p == 22:
                    bold = False
                elif 30 <= p <= 37:
                    fg = PC[p - 30]
                elif 90 <= p <= 97:
                    fg = PC[p - 90] + 8
                elif p == 39:
                    fg = 7
                elif 40 <= p <= 47:
                    bg = PC[p - 40]
                elif 100 <= p <= 107:
                    bg = PC[p - 100] + 8
                elif p == 49:
                    bg = None
                elif p in (38, 48) and i + 2 < len(params) and params[i + 1] == 5:
                    n = params[i + 2]
                    colour = PC[n % 8] + (8 if n >= 8 else 0) if n < 16 else n
                    if p == 38:
                        fg = colour
                    else:
                        bg = colour
                    i += 2
                i += 1
        row += [(c, fg, bg, bold) for c in line[at:]]
        # What tmux leaves off a row's end it cannot tell apart from cells never written.
        row += [(" ", 7, None, False)] * max(0, columns - len(row))
        rows.append(row[:columns])
    return rows


def same(a, b):
    ca, fa, ba, _ = a
    cb, fb, bb, _ = b
    return ca == cb and (ca == " " or fa == fb) and (ba is None or bb is None or ba == bb)


def shown(cell):
    c, fg, bg, _ = cell
    return f"{c!r} fg {'-' if c == ' ' else fg} bg {'default' if bg is None else bg}"


def main():
    columns, rows_wanted = int(sys.argv[1]), int(sys.argv[2])
    screens = []
    for path in sys.argv[3:5]:
        with open(path, encoding="utf-8") as f:
            rows = cells(f.read().rstrip("\n"), columns)
        # Rows capture-pane leaves off the screen's end, as blanks never written.
        rows += [[(" ", 7, None, False)] * columns for _ in range(rows_wanted - len(rows))]
        for row in rows:
            for i, (c, fg, bg, bold) in enumerate(row):
                row[i] = (c, fg + 8 if bold and fg < 8 else fg, bg, False)
        screens.append(rows)
    a, b = screens
    differ = [(r, c) for r in range(max(len(a), len(b))) for c in range(columns)
              if r >= len(a) or r >= len(b) or not same(a[r][c], b[r][c])]
    for r, c in differ[:5]:
        print(f"row {r + 1}, column {c + 1}: {shown(a[r][c]) if r < len(a) else 'none'} against "
              f"{shown(b[r][c]) if r < len(b) else 'none'}")
    return 1 if differ else 0


if __name__ == "__main__":
    sys.exit(main())
