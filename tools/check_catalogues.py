#!/usr/bin/env python3
"""Checks the six question catalogues (fragen_XX.xml) for the quiz.

Usage: check_catalogues.py [DIR] [--strict] [--list] [--quiet]

DIR defaults to assets/catalogues next to this script's parent folder. The
languages, their catalogue files and which of them explain the right answer
come from the game's own language table (src/shell/Sprache.cpp).
Exit status: 0 when no errors were found (with --strict: no warnings
either), 1 otherwise, 2 for bad usage.

Errors are things the game turns into wrong or broken cards or
explanations; warnings are things worth a look (long texts, wording
pitfalls of the explanation sentences).

Besides the structure of themes and cards, the checker renders the
game-over explanation of every card a player can meet, in German,
English, Russian and Turkish, after a time-out and after the wrong
verdict (tools/explanations.py), and fails on a sentence form that no
card reaches, an empty quoted value, a doubled word, clashing
punctuation or a Turkish picture marker on the wrong side. With the
default folder it also checks that tests/game/explanation_forms.tsv,
one example per sentence form, matches the catalogues.
"""

import os
import re
import sys
import xml.etree.ElementTree as ET
from fractions import Fraction

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import explanations  # noqa: E402
from languages import CODES as LANGS, EXPLAINED as EXPLANATION_LANGS, catalogue_file  # noqa: E402


def language_codes():
    """Catalogue language codes, in the order of the game's language numbers."""
    return LANGS


# Languages whose game-over explanation quotes the picture's en_name (German does not).
EN_NAME_LANGS = tuple(c for c in EXPLANATION_LANGS if c != "de")
KEYS = ("anzahl_fragen", "anzahl_fragen_brain", "ist_richtig", "ist_falsch",
        "aber_nicht", "aber_doch", "stimmt_doch", "passt_nicht")
CARD_ATTRS = ("id", "text_name", "flag", "bild_name", "artikel", "zahl_name", "en_name")
OBJECT_PICTURES = {
    "Auto", "Banane", "Blume", "Dreieck", "Eis", "Fisch", "Halbkreis", "Haus", "Herz",
    "Kirschen", "Kleeblatt", "Knochen", "Kreis", "Kreuz", "Mond", "Pfeil", "Quadrat",
    "Ring", "Sonne", "Stern", "Zahn",
    "Blau", "Braun", "Gelb", "Grau", "Gruen", "Orange", "Rosa", "Rot", "Schwarz", "Weiss",
}
NUMBER_PICTURES = {"Zahl_%d" % i for i in list(range(1, 31)) + [222]}
MARKER = explanations.MARKER
# The Russian explanation picks its sentences by these theme numbers.
RU_FIXED = {9: "hot", 10: "sweet", 11: "drink", 12: "eat", 20: "not an animal"}
CARD_TEXT_SOFT_LIMIT = 14   # the card font steps down again at 15 characters
QUESTION_LINE_LIMIT = 22
MIN_CARDS = 5               # five cards are asked per theme
RECOMMENDED_CARDS = 8
# English keyword tests look for substrings; these words contain a keyword by accident.
EN_PITFALLS = ("transport", "passport", "island", "Iceland", "England", "Poland",
               "Finland", "Ireland", "Scotland", "ground", "around", "driver",
               "inhuman", "swings")


class Report:
    def __init__(self):
        self.errors = []
        self.warnings = []

    def error(self, where, msg):
        self.errors.append("ERROR   %s: %s" % (where, msg))

    def warn(self, where, msg):
        self.warnings.append("WARNING %s: %s" % (where, msg))


def evaluate(expr):
    """Value of a calculation card's text (integers, + - × * x · ÷ : /), or None."""
    tokens = re.findall(r"\d+|[+\-−×*x·÷:/()]|\S", expr)
    pos = [0]

    def peek():
        return tokens[pos[0]] if pos[0] < len(tokens) else None

    def take():
        tok = peek()
        pos[0] += 1
        return tok

    def atom():
        tok = take()
        if tok is None:
            raise ValueError
        if tok.isdigit():
            return Fraction(int(tok))
        if tok == "(":
            value = sum_()
            if take() != ")":
                raise ValueError
            return value
        if tok in ("-", "−"):
            return -atom()
        raise ValueError

    def product():
        value = atom()
        while peek() in ("×", "*", "x", "·", "÷", ":", "/"):
            op = take()
            rhs = atom()
            if op in ("÷", ":", "/"):
                if rhs == 0:
                    raise ValueError
                value /= rhs
            else:
                value *= rhs
        return value

    def sum_():
        value = product()
        while peek() in ("+", "-", "−"):
            op = take()
            rhs = product()
            value = value + rhs if op == "+" else value - rhs
        return value

    try:
        value = sum_()
    except (ValueError, ZeroDivisionError):
        return None
    if pos[0] != len(tokens):
        return None
    return value


card_kind = explanations.card_kind


class Theme:
    def __init__(self, number, element):
        self.number = number
        self.element = element
        self.frage = element.get("frage")
        self.beg = element.get("beg")
        self.cards = [dict(c.attrib) for c in element.findall("propos")]
        kinds = {card_kind(c.get("bild_name", "")) for c in self.cards}
        self.kind = kinds.pop() if len(kinds) == 1 else ("mixed" if kinds else "empty")

    @property
    def negated(self):
        return self.beg == MARKER

    def card_by_id(self):
        out = {}
        for c in self.cards:
            try:
                out[int(c.get("id", ""))] = c
            except ValueError:
                pass
        return out


class Catalogue:
    def __init__(self, lang, path, report):
        self.lang = lang
        self.name = os.path.basename(path)
        self.ok = False
        self.texts = {}
        self.themes = {}
        self.n = self.nb = None
        self.m = None
        self.elements = 0
        r = report
        try:
            with open(path, "rb") as f:
                raw = f.read()
        except OSError as e:
            r.error(self.name, "cannot read: %s" % e)
            return
        try:
            raw.decode("utf-8")
        except UnicodeDecodeError as e:
            r.error(self.name, "not UTF-8: %s" % e)
            return
        decl = re.match(rb"<\?xml[^>]*encoding=[\"']([^\"']+)", raw.lstrip(b"\xef\xbb\xbf"))
        if decl and decl.group(1).lower().replace(b"-", b"") != b"utf8":
            r.warn(self.name, "XML declaration names encoding %r; the game reads UTF-8"
                   % decl.group(1).decode("ascii", "replace"))
        try:
            root = ET.fromstring(raw)
        except ET.ParseError as e:
            r.error(self.name, "not well-formed XML: %s" % e)
            return
        self.ok = True
        # The game draws from no more theme numbers than the file has elements.
        self.elements = sum(1 for _ in root.iter())
        for el in root:
            if el.tag == "texte":
                key = el.get("id")
                if key in self.texts:
                    r.error(self.name, "texte %r occurs more than once" % key)
                self.texts.setdefault(key, (el.text or "").strip())
                continue
            m = re.fullmatch(r"thema_(\d+)", el.tag)
            if not m:
                continue
            if m.group(1) != str(int(m.group(1))):
                r.error(self.name, "<%s>: the game looks themes up as thema_%d (no leading zeros)"
                        % (el.tag, int(m.group(1))))
                continue
            number = int(m.group(1))
            if number in self.themes:
                r.error(self.name, "thema_%d occurs more than once" % number)
                continue
            self.themes[number] = Theme(number, el)


def check_interface_texts(cat, r):
    where = cat.name
    for key in KEYS:
        if key not in cat.texts:
            r.error(where, "texte %r missing" % key)
    for key in ("anzahl_fragen", "anzahl_fragen_brain"):
        value = cat.texts.get(key)
        if value is None:
            continue
        # Read as the game reads it: ASCII digits with an optional minus, within a 32-bit int.
        number = int(value) if re.fullmatch(r"-?[0-9]+", value) else None
        if number is None or not -2**31 <= number < 2**31:
            r.error(where, "texte %r is %r, not an integer (the game reads 0)" % (key, value))
            continue
        if number < 1:
            r.error(where, "texte %r must be at least 1" % key)
        elif number > cat.elements:
            r.error(where, "texte %r is %d, more themes than the file's %d elements can hold; "
                    "a game draws from themes 1 to %d only" % (key, number, cat.elements, cat.elements))
        if key == "anzahl_fragen":
            cat.n = number
        else:
            cat.nb = number
    if cat.n is not None and cat.nb is not None and cat.nb < cat.n:
        r.error(where, "anzahl_fragen_brain (%d) is below anzahl_fragen (%d)" % (cat.nb, cat.n))
    yes, no = cat.texts.get("ist_richtig"), cat.texts.get("ist_falsch")
    if yes == "" or no == "":
        r.error(where, "ist_richtig and ist_falsch must not be empty (empty means a time-out)")
    elif yes is not None and yes == no:
        r.error(where, "ist_richtig and ist_falsch must differ")
    fits, after_all = cat.texts.get("passt_nicht"), cat.texts.get("stimmt_doch")
    if fits is not None and fits == after_all:
        r.error(where, "passt_nicht and stimmt_doch must differ")


def check_theme(cat, th, r):
    where = "%s thema_%d" % (cat.name, th.number)
    lang = cat.lang
    if th.frage is None or th.frage.strip() == "":
        r.error(where, "frage missing or empty")
    else:
        if th.frage.count("--") > 1:
            r.error(where, "frage holds more than one '--' (the question field has two lines)")
        for line in th.frage.split("--"):
            if len(line) > QUESTION_LINE_LIMIT:
                r.warn(where, "question line %r has %d characters" % (line, len(line)))
    if th.beg is None:
        r.error(where, "beg missing")
    if not th.cards:
        r.error(where, "no propos cards")
        return
    if th.kind == "mixed":
        r.error(where, "mixes text, picture and calculation cards (beg belongs to the whole theme)")

    ids = []
    for c in th.cards:
        missing = [a for a in CARD_ATTRS if a not in c]
        cw = "%s card %s" % (where, c.get("id", "?"))
        if missing:
            r.error(cw, "attributes missing: %s" % ", ".join(missing))
        try:
            ids.append(int(c.get("id", "")))
        except ValueError:
            r.error(cw, "id %r is not a number" % c.get("id"))
    if sorted(ids) != list(range(1, len(th.cards) + 1)):
        r.error(where, "card ids must be exactly 1..%d, found %s" % (len(th.cards), sorted(ids)))

    flags = set()
    for c in th.cards:
        cw = "%s card %s" % (where, c.get("id", "?"))
        flag = c.get("flag")
        text = c.get("text_name", "")
        picture = c.get("bild_name", "")
        flags.add(flag)
        if flag not in ("true", "false"):
            r.error(cw, "flag %r must be exactly 'true' or 'false'" % flag)
        if text.strip() == "":
            r.error(cw, "text_name empty")
        elif text != text.strip():
            r.warn(cw, "text_name %r has blanks at its ends" % text)
        if len(text) > CARD_TEXT_SOFT_LIMIT:
            r.warn(cw, "card text %r has %d characters (smallest font)" % (text, len(text)))
        kind = card_kind(picture)
        if kind == "calc":
            check_calc_card(cw, th, c, r)
        elif kind == "picture":
            if picture not in OBJECT_PICTURES:
                r.error(cw, "bild_name %r is not a picture symbol" % picture)
            if lang in EN_NAME_LANGS and c.get("en_name", "").strip() == "":
                r.error(cw, "picture card without en_name (the explanation quotes it)")
            elif lang in EN_NAME_LANGS:
                check_picture_flag(cw, th, c, lang, r)
        artikel = c.get("artikel", "")
        if lang in ("en", "de") and artikel and (artikel != artikel.lstrip() or not artikel.endswith(" ")
                                                 or artikel.endswith("  ")):
            r.warn(cw, "artikel %r should end with exactly one blank" % artikel)
        if lang == "ru" and artikel:
            r.warn(cw, "Russian artikel %r is quoted before the capitalised statement" % artikel)
        if lang == "tr" and text[:1] == "i":
            r.warn(cw, "Turkish text %r is capitalised with a plain I, write it with İ" % text)
    if not {"true", "false"} <= flags:
        r.error(where, "needs both true and false cards")

    beg = th.beg or ""
    if beg != MARKER and beg.strip() == MARKER.strip():
        r.error(where, "beg %r: the negation marker is exactly 'NICHT ' with one trailing blank" % beg)
    if th.kind in ("picture", "calc") and beg not in ("", MARKER):
        r.warn(where, "beg %r on a %s theme: only 'NICHT ' or empty reads right" % (beg, th.kind))
    if th.kind == "text" and beg == MARKER:
        r.error(where, "the marker 'NICHT ' belongs to picture and calculation themes only")
    if th.kind == "text":
        check_text_beg(cat, th, where, r)


def check_picture_flag(cw, th, c, lang, r):
    """The card's flag follows from whether its text names the picture (en_name)."""
    matches = c.get("text_name", "").strip().lower() == c.get("en_name", "").strip().lower()
    # The Turkish picture themes carry the marker on the side that asks whether the picture matches.
    asks_mismatch = th.negated != (lang == "tr")
    expected = matches != asks_mismatch
    if c.get("flag") in ("true", "false") and (c.get("flag") == "true") != expected:
        r.error(cw, "flag %s is wrong: the text %r %s the picture (%s), and the theme asks whether it %s"
                % (c.get("flag"), c.get("text_name"), "names" if matches else "does not name", c.get("en_name"),
                   "does NOT match" if asks_mismatch else "matches"))


def check_calc_card(cw, th, c, r):
    picture = c.get("bild_name", "")
    if picture not in NUMBER_PICTURES:
        r.error(cw, "bild_name %r is not a number picture (Zahl_1..Zahl_30, Zahl_222)" % picture)
        return
    shown = int(picture[len("Zahl_"):])
    if c.get("zahl_name") != str(shown):
        r.error(cw, "zahl_name %r differs from the picture's number %d" % (c.get("zahl_name"), shown))
    value = evaluate(c.get("text_name", ""))
    if value is None:
        r.error(cw, "calculation %r cannot be read" % c.get("text_name"))
        return
    correct = value == shown
    expected = (not correct) if th.negated else correct
    if c.get("flag") in ("true", "false") and (c.get("flag") == "true") != expected:
        r.error(cw, "flag %s is wrong: %s = %s, the card shows %d%s"
                % (c.get("flag"), c.get("text_name"), value, shown,
                   " (theme asks whether it is NOT correct)" if th.negated else ""))


def check_text_beg(cat, th, where, r):
    beg = th.beg or ""
    if cat.lang == "en":
        for word in EN_PITFALLS:
            if word in beg:
                r.warn(where, "beg %r contains %r, which holds an explanation keyword by accident" % (beg, word))
        if "IS NOT an animal" in beg:
            r.warn(where, "beg %r: the wrong-verdict sentence reads 'is IS NOT an animal'; "
                   "'NOT an animal' reads right in both forms" % beg)
        if "sweet" in beg and beg != "sweet":
            r.warn(where, "beg %r: only the exact word 'sweet' takes the taste sentences" % beg)
    elif cat.lang == "ru":
        if beg == "sweet":
            r.error(where, "Russian beg 'sweet' takes a time-out sentence without a blank before 'имеет' "
                    "and quotes the English word after a wrong verdict")
        if "животное" in beg and "не" in beg and not re.search(r"(?<!\w)не(?!\w)", beg):
            r.error(where, "Russian beg %r holds 'не' inside a word; the animal sentences take it as "
                    "the negated theme" % beg)
        if "сладкое" in beg and "сладк" not in (th.frage or ""):
            r.error(where, "Russian beg with 'сладкое' turns the wrong-verdict text into the taste question")
        playable = cat.n is not None and th.number <= cat.n
        if playable and th.number not in RU_FIXED and re.match(r"(?i)не\b", beg):
            r.error(where, "negated Russian beg %r reads 'не не ...' after a wrong yes" % beg)
    elif cat.lang == "tr":
        if "cadılar bayramı" in beg and not beg.startswith(" "):
            r.error(where, "Turkish beg with 'cadılar bayramı' is joined to the statement without a blank")
        if "cadılar bayramı" not in beg and "adılar" in beg:
            r.warn(where, "Turkish beg %r: the explanation looks for lower-case 'cadılar bayramı'" % beg)
    if cat.lang in explanations.EXPLAINED and beg.strip() == "":
        r.error(where, "text theme without beg: the explanation quotes it")


def theme_ranges(numbers):
    """'thema_3, thema_7..thema_9' for numbers in rising order."""
    parts = []
    start = prev = None
    for number in numbers + [None]:
        if start is not None and number == prev + 1:
            prev = number
            continue
        if start is not None:
            parts.append("thema_%d" % start if start == prev else "thema_%d..thema_%d" % (start, prev))
        start = prev = number
    return ", ".join(parts)


def check_file(cat, r):
    check_interface_texts(cat, r)
    top = min(max(cat.n or 0, cat.nb or 0), cat.elements)
    missing = [number for number in range(1, top + 1) if number not in cat.themes]
    if missing:
        r.error(cat.name, "%s missing (the theme count asks for 1..%d)" % (theme_ranges(missing), top))
    for number in sorted(cat.themes):
        if number > top:
            r.warn(cat.name, "thema_%d lies beyond the theme counts and is never asked" % number)
        check_theme(cat, cat.themes[number], r)
    counts = {len(th.cards) for th in cat.themes.values()}
    if len(counts) > 1:
        r.error(cat.name, "themes carry different card counts %s; the game uses the first theme's count"
                % sorted(counts))
    if counts:
        cat.m = min(counts)
        if cat.m < MIN_CARDS:
            r.error(cat.name, "only %d cards per theme; five are asked" % cat.m)
        elif cat.m < RECOMMENDED_CARDS:
            r.warn(cat.name, "%d cards per theme; at least %d keep the five asked ones varied"
                   % (cat.m, RECOMMENDED_CARDS))
    if cat.lang == "ru":
        for number, topic in sorted(RU_FIXED.items()):
            th = cat.themes.get(number)
            if th is not None and th.kind != "text":
                r.error("%s thema_%d" % (cat.name, number),
                        "the Russian explanation expects a text theme (%s) here" % topic)


def majority(values):
    """Most common value; ties go to the earliest (English first)."""
    best = None
    for v in values:
        if best is None or values.count(v) > values.count(best):
            best = v
    return best


def check_across(cats, r):
    """Same themes, kinds, markers and cards in every language; names the odd file out."""
    for cat in cats:
        for number in RU_FIXED:
            if number not in cat.themes:
                r.error(cat.name, "thema_%d missing (fixed by the Russian explanation: %s)"
                        % (number, RU_FIXED[number]))
    counts = majority([(c.n, c.nb) for c in cats])
    numbers = majority([sorted(c.themes) for c in cats])
    for cat in cats:
        if (cat.n, cat.nb) != counts:
            r.error(cat.name, "theme counts %s/%s differ from the other files (%s/%s)"
                    % (cat.n, cat.nb, counts[0], counts[1]))
        if sorted(cat.themes) != numbers:
            r.error(cat.name, "theme numbers differ from the other files: only here %s, missing %s"
                    % (sorted(set(cat.themes) - set(numbers)), sorted(set(numbers) - set(cat.themes))))
    for number in sorted({n for c in cats for n in c.themes}):
        present = [c for c in cats if number in c.themes]
        themes = [c.themes[number] for c in present]
        kind = majority([t.kind for t in themes])
        for cat, th in zip(present, themes):
            if th.kind != kind:
                r.error("%s thema_%d" % (cat.name, number), "%s theme, %s in the other files" % (th.kind, kind))
        same = [(c, t) for c, t in zip(present, themes) if t.kind == kind]
        if kind in ("picture", "calc"):
            # The Turkish picture sentences pair the marker the other way round: a theme asking
            # whether the picture matches carries "NICHT " there and nowhere else.
            def flipped(cat):
                return cat.lang == "tr" and kind == "picture"
            negated = majority([t.negated != flipped(c) for c, t in same])
            for cat, th in same:
                if (th.negated != flipped(cat)) != negated:
                    expected = negated != flipped(cat)
                    r.error("%s thema_%d" % (cat.name, number),
                            "marker 'NICHT ' %s here, but this theme %s%s" % (
                                "set" if th.negated else "not set",
                                "needs it" if expected else "must not carry it",
                                " (Turkish picture wording pairs it the other way round)" if flipped(cat) else ""))
        size = majority([len(t.cards) for _, t in same])
        for cat, th in same:
            if len(th.cards) != size:
                r.error("%s thema_%d" % (cat.name, number), "%d cards, %d in the other files"
                        % (len(th.cards), size))
        by_id = [(c, t.card_by_id()) for c, t in same]
        for cid in sorted({i for _, cards in by_id for i in cards}):
            holders = [(c, cards[cid]) for c, cards in by_id if cid in cards]
            for attr in ("bild_name", "zahl_name", "flag"):
                expected = majority([card.get(attr) for _, card in holders])
                for cat, card in holders:
                    if card.get(attr) != expected:
                        r.error("%s thema_%d card %d" % (cat.name, number, cid),
                                "%s %r, %r in the other files" % (attr, card.get(attr), expected))


# ---------------------------------------------------------------- explanations

PROBE = "\x00"
# An empty value where the sentence quotes something: '' or () or a word missing between blanks.
EMPTY_VALUE = re.compile(r"['(‘’]\s*\x00\s*['’)]| \x00 | \x00\s*[.,!?]")
DOUBLED_WORD = re.compile(r"\b(\w+)\s+\1\b", re.IGNORECASE)
EN_ARTICLES = re.compile(r"\b(a|an) (a|an|the)\b")
PUNCTUATION_RUN = re.compile(r"[.!?,;:]{2,}")
# Double blanks that the fixed sentences themselves hold.
FIXED_DOUBLE_BLANKS = {"ru": ("'  ",), "tr": (" resmini  ",)}
FORMS_TABLE = os.path.join("tests", "game", "explanation_forms.tsv")


def sentence_faults(lang, text):
    """What reads wrong in one rendered explanation, judged on the text alone."""
    faults = []
    match = DOUBLED_WORD.search(text)
    if match:
        faults.append("doubled word %r" % match.group(0))
    if lang == "en":
        match = EN_ARTICLES.search(text)
        if match:
            faults.append("article clash %r" % match.group(0))
    for run in PUNCTUATION_RUN.findall(text):
        if run != "...":
            faults.append("punctuation %r" % run)
    if re.search(r"\s[,!?]|\s\.(?!\.\.)", text):
        faults.append("blank before punctuation")
    rest = text
    for fixed in FIXED_DOUBLE_BLANKS.get(lang, ()):
        rest = rest.replace(fixed, fixed.replace("  ", " "))
    if "  " in rest:
        faults.append("double blank")
    if lang != "de" and explanations.MARKER.strip() in text:
        faults.append("the marker 'NICHT' is shown")
    if "--" in text:
        faults.append("'--' is shown")
    return faults


def check_explanations(folder, r):
    """Renders every playable card's explanation; returns the rows, or None when it cannot."""
    try:
        rows = explanations.all_rows(folder)
        probes = explanations.all_rows(folder, blank=PROBE)
    except (OSError, ET.ParseError) as e:
        r.error("explanations", "cannot render: %s" % e)
        return None
    for row, probe in zip(rows, probes):
        where = "fragen_%s.xml thema_%d card %d %s" % (row["lang"], row["theme"], row["card"], row["ending"])
        faults = sentence_faults(row["lang"], row["text"])
        if EMPTY_VALUE.search(probe["text"]):
            faults.append("an empty value is quoted")
        for fault in faults:
            r.error(where, "%s in %r" % (fault, row["text"]))
    reached = {row["form"] for row in rows}
    for lang in explanations.EXPLAINED:
        for form in explanations.FORMS[lang]:
            if form not in reached and form not in explanations.UNREACHABLE:
                r.error("fragen_%s.xml" % lang, "no card reaches the sentence form %r" % form)
    for form in sorted(reached - {f for forms in explanations.FORMS.values() for f in forms}):
        r.error("explanations", "unlisted sentence form %r" % form)
    return rows


def check_forms_table(root, rows, r):
    """The table of one example per sentence form, which the game's test reads, must be current."""
    path = os.path.join(root, FORMS_TABLE)
    expected = explanations.to_tsv(explanations.form_examples(rows))
    try:
        with open(path, encoding="utf-8") as f:
            current = f.read()
    except OSError:
        current = None
    if current != expected:
        r.error(FORMS_TABLE, "out of date; regenerate it with "
                "'tools/explanations.py --forms > %s'" % FORMS_TABLE)


def coverage_report(rows):
    lines = []
    by_lang = {}
    for row in rows:
        by_lang.setdefault(row["lang"], []).append(row)
    for lang in explanations.EXPLAINED:
        mine = by_lang.get(lang, [])
        forms = explanations.FORMS[lang]
        reached = {row["form"] for row in mine}
        wanted = [f for f in forms if f not in explanations.UNREACHABLE]
        got = [f for f in wanted if f in reached]
        variants = sorted({"%s (%s)" % (row["form"], row["variant"]) for row in mine if row["variant"]})
        lines.append("explanations %s: %d texts, %d of %d sentence forms reached%s"
                     % (lang, len(mine), len(got), len(wanted),
                        " - every form reached" if len(got) == len(wanted) else ""))
        if variants:
            lines.append("  branches: " + ", ".join(variants))
        for form in forms:
            if form in explanations.UNREACHABLE:
                lines.append("  left out on purpose: %s: %s" % (form, explanations.UNREACHABLE[form]))
    return lines


def theme_listing(cat):
    lines = []
    for number in sorted(cat.themes):
        th = cat.themes[number]
        mode = "brain" if cat.n is not None and number > cat.n else "normal"
        kind = th.kind + (", NOT" if th.negated else "")
        true = sum(1 for c in th.cards if c.get("flag") == "true")
        lines.append("  %2d  %-6s %-13s %2d/%-2d  %s"
                     % (number, mode, kind, true, len(th.cards) - true, (th.frage or "").replace("--", " ")))
    return lines


def main(argv):
    args = [a for a in argv if not a.startswith("--")]
    opts = {a for a in argv if a.startswith("--")}
    unknown = opts - {"--strict", "--list", "--quiet"}
    if unknown or len(args) > 1:
        sys.stderr.write(__doc__)
        return 2
    folder = args[0] if args else os.path.join(ROOT, "assets", "catalogues")
    r = Report()
    cats = [Catalogue(lang, os.path.join(folder, catalogue_file(lang)), r) for lang in LANGS]
    for cat in cats:
        if cat.ok:
            check_file(cat, r)
    ready = [c for c in cats if c.ok]
    rows = None
    if len(ready) == len(cats):
        check_across(ready, r)
        rows = check_explanations(folder, r)
        if rows is not None and not args:
            check_forms_table(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), rows, r)

    quiet = "--quiet" in opts
    if not quiet:
        for cat in ready:
            print("%s: %d themes (anzahl_fragen %s, anzahl_fragen_brain %s), %s cards per theme"
                  % (cat.name, len(cat.themes), cat.n, cat.nb, cat.m))
        if rows is not None:
            print("\n".join(coverage_report(rows)))
        if "--list" in opts and ready:
            en = next((c for c in ready if c.lang == "en"), ready[0])
            print("themes (%s): number, mode, kind, true/false cards, question" % en.name)
            print("\n".join(theme_listing(en)))
    for line in r.errors + ([] if quiet else r.warnings):
        print(line)
    print("%d error(s), %d warning(s)" % (len(r.errors), len(r.warnings)))
    failed = r.errors or ("--strict" in opts and r.warnings)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
