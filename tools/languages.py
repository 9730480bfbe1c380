"""The game's language table, read from its one definition in src/shell/Sprache.cpp.

Tools import this instead of keeping their own list of languages:
  LANGUAGES     rows by language number, each a dict (number, code, button,
                selector_frame, built_in_texts, explanation, extended_letters,
                brain_theme_count)
  CODES         the language codes in the order of the numbers
  EXPLAINED     codes whose game-over screen explains the right answer
  BRAIN_LANGS   codes whose brain mode reads "anzahl_fragen_brain"
  catalogue_file(code)
"""

import os
import re

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TABLE = os.path.join(ROOT, "src", "shell", "Sprache.cpp")

_ROW = re.compile(r'\{(\d+),\s*"(\w+)",\s*"(\w+)",\s*(\d+),\s*(true|false),\s*(true|false),'
                  r'\s*(true|false),\s*(true|false)\}')


def read_table(path=TABLE):
    """The catalogue file pattern and the rows of the table in `path`."""
    with open(path, encoding="utf-8") as f:
        text = f.read()
    pattern = re.search(r'kCatalogue = "([^"%]*%s[^"%]*)"', text)
    start = text.find("kLanguages{{")
    end = text.find("}};", start)
    rows = [{"number": int(m.group(1)), "code": m.group(2), "button": m.group(3),
             "selector_frame": int(m.group(4)), "built_in_texts": m.group(5) == "true",
             "explanation": m.group(6) == "true", "extended_letters": m.group(7) == "true",
             "brain_theme_count": m.group(8) == "true"}
            for m in _ROW.finditer(text, start, end)] if start >= 0 and end >= 0 else []
    if not pattern or not rows or [r["number"] for r in rows] != list(range(1, len(rows) + 1)):
        raise SystemExit("%s: cannot read the language table" % path)
    return pattern.group(1), rows


CATALOGUE_PATTERN, LANGUAGES = read_table()
CODES = tuple(r["code"] for r in LANGUAGES)
EXPLAINED = tuple(r["code"] for r in LANGUAGES if r["explanation"])
BRAIN_LANGS = tuple(r["code"] for r in LANGUAGES if r["brain_theme_count"])


def catalogue_file(code):
    return CATALOGUE_PATTERN % code
