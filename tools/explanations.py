#!/usr/bin/env python3
"""The game-over explanation of every card, rendered independently of the game.

This is a second, plain Python rendering of the explanation that the quiz
writes into the restart overlay after a wrong verdict or a time-out, in
German, English, Russian and Turkish. The catalogue checker uses it to see
every sentence a player can meet; a table-driven test of the game compares
the game's own output with the table this script prints.

Usage:
  explanations.py [--json | --tsv] [--forms] [DIR]

  --tsv    (default) one line per language, theme, card and ending
  --json   the same rows as a JSON list
  --forms  one example per sentence form and card truth instead of every card
  DIR      catalogue folder (default: assets/catalogues)

Endings: "timeout", "wrong_yes" (a false card judged true) and "wrong_no"
(a true card judged false). In TSV texts, a line feed is written \\n, a tab
\\t and a backslash \\\\.
"""

import json
import os
import sys
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import languages  # noqa: E402

MARKER = "NICHT "
EXPLAINED = languages.EXPLAINED
# Languages whose brain mode plays the extra themes up to anzahl_fragen_brain.
BRAIN_LANGS = languages.BRAIN_LANGS
ENDINGS = ("timeout", "wrong_yes", "wrong_no")


def upper_case(s):
    """The first character in upper case, the rest unchanged (no locale rules)."""
    if not s:
        return s
    first = s[0].upper()
    return (first if len(first) == 1 else s[0]) + s[1:]


def card_kind(picture):
    if picture == "":
        return "text"
    if "Zahl_" in picture:
        return "calc"
    return "picture"


class Card:
    """What the explanation reads about one card of one catalogue."""

    def __init__(self, lang, theme, frage, beg, attrs, texts, blank=None):
        if blank is not None:
            # Probe rendering: every empty value shows up as `blank`, so a checker can see where it lands.
            def fill(value):
                return value if value.strip() else blank
            beg = fill(beg)
            attrs = {k: (v if k in ("bild_name", "flag", "id") else fill(v)) for k, v in attrs.items()}
            for key in ("text_name", "artikel", "zahl_name", "en_name"):
                attrs.setdefault(key, blank)
            texts = {k: fill(v) for k, v in texts.items()}
            for key in ("ist_richtig", "ist_falsch", "aber_nicht", "aber_doch", "passt_nicht", "stimmt_doch"):
                texts.setdefault(key, blank)
        self.lang = lang
        self.theme = theme
        self.frage = frage            # with "--" turned into line feeds
        self.beg = beg
        self.id = attrs.get("id", "")
        self.text = attrs.get("text_name", "")
        self.flag = attrs.get("flag", "")
        self.picture = attrs.get("bild_name", "")
        self.artikel = attrs.get("artikel", "")
        self.result = attrs.get("zahl_name", "")
        self.en = attrs.get("en_name", "")
        self.texts = texts

    @property
    def kind(self):
        return card_kind(self.picture)

    @property
    def true(self):
        return self.flag == "true"

    def t(self, key):
        return self.texts.get(key, "")


class Explanation:
    def __init__(self, form, variant, text):
        self.form = form          # the sentence form, e.g. "en wrong RS sport"
        self.variant = variant    # finer branch inside the form, or ""
        self.text = text


class _Game:
    """The fields of the quiz screen at game over: verdict text and result phrase."""

    def __init__(self, card, verdict):
        self.but_wertung = ""
        self.ergebniss = ""
        if verdict == "yes":
            self.but_wertung = card.t("ist_richtig")
            self.ergebniss = card.t("aber_nicht")
        elif verdict == "no":
            self.but_wertung = card.t("ist_falsch")
            self.ergebniss = card.t("aber_doch")


def explain(card, verdict):
    """Explanation of `card` after a time-out (verdict None) or a verdict "yes"/"no"."""
    game = _Game(card, verdict)
    if card.lang == "de":
        return _german(card, game)
    if card.lang == "en":
        return _english(card, game)
    if card.lang == "ru":
        return _russian(card, game)
    if card.lang == "tr":
        return _turkish(card, game)
    return None


def _marker_first_overwrite(c, g):
    """Wrong verdict on a negated picture or calculation theme: the quoted answer changes."""
    said_yes = g.but_wertung != c.t("ist_falsch")
    g.but_wertung = c.t("passt_nicht") if said_yes else c.t("stimmt_doch")
    return said_yes


# ---------------------------------------------------------------- German

def _german(c, g):
    a, t, beg = c.artikel, c.text, c.beg
    if g.but_wertung == "":
        A = "'ist richtig' werten müssen." if c.true else "'ist falsch' werten müssen."
        if c.kind == "text":
            if "!" in c.frage:
                return Explanation("de timeout statement", "",
                                   "Die Aussage, dass " + a + t + " " + beg + ", hättest du mit " + A)
            B = "'ist richtig' beantworten müssen." if c.true else "'ist falsch' beantworten müssen."
            return Explanation("de timeout question", "",
                               "Die Frage, ob " + a + t + " " + beg + ", hättest du mit " + B)
        if c.kind == "picture":
            return Explanation("de timeout picture" + (" NICHT" if beg == MARKER else ""), "",
                               "Die Aussage, dass das Bild (" + c.picture + ") " + beg + "\nzum Text '" + t
                               + "' passt, hättest du mit\n" + A)
        if beg == MARKER:
            C = ("'Ja, die Rechnung ist falsch!'\nantworten müssen." if c.true
                 else "'Nein, die Rechnung ist korrekt!'\nantworten müssen.")
            return Explanation("de timeout calc NICHT", "",
                               "Auf die Frage, ob die Rechnung\n'" + t + " = " + c.result
                               + "' falsch ist, hättest Du mit\n" + C)
        D = ("'Ja, die Rechnung ist korrekt!'\nantworten müssen." if c.true
             else "'Nein, die Rechnung ist falsch!'\nantworten müssen.")
        return Explanation("de timeout calc", "",
                           "Auf die Frage, ob die Rechnung\n'" + t + " = " + c.result
                           + "' richtig ist, hättest Du mit\n" + D)

    if c.kind == "text":
        if "!" in c.frage:
            return Explanation("de wrong statement", "",
                               "Die Aussage, dass " + a + t + " " + beg + ", hast du mit " + g.but_wertung
                               + " gewertet.\n\n" + g.ergebniss)
        return Explanation("de wrong question", "",
                           "Die Frage, ob " + a + t + " " + beg + ", hast du mit " + g.but_wertung
                           + " beantwortet.\n\n" + g.ergebniss)
    if beg == MARKER:
        said_yes = _marker_first_overwrite(c, g)
        E = "... die Aussage war aber falsch!" if said_yes else "... die Aussage war aber richtig!"
        F = "Die Rechung war aber richtig!" if said_yes else "Die Rechnung war aber falsch!"
        if c.kind == "picture":
            return Explanation("de wrong picture NICHT", "",
                               "Die Aussage, dass das Bild (" + c.picture + ") " + beg + "\nzum Text '" + t
                               + "' passt, hast du mit\n" + g.but_wertung + " gewertet.\n\n" + E)
        return Explanation("de wrong calc NICHT", "",
                           "Die Frage, ob die Rechnung '" + t + " = " + c.result + "'\nFALSCH ist, hast du mit\n"
                           + g.but_wertung + " gewertet.\n\n" + F)
    said_yes = g.but_wertung != c.t("ist_falsch")
    V = "'Ja, ist richtig'" if said_yes else "'Nein, ist falsch'"
    E = "... die Aussage war aber falsch!" if said_yes else "... die Aussage war aber richtig!"
    G = "...stimmt aber nicht!" if said_yes else "...ist aber richtig!"
    if c.kind == "picture":
        return Explanation("de wrong picture", "",
                           "Die Aussage, dass das Bild (" + c.picture + ") " + beg + "\nzum Text '" + t
                           + "' passt, hast du mit\n" + V + " gewertet.\n\n" + E)
    return Explanation("de wrong calc", "",
                       "Die Frage, ob die Rechnung '" + t + " = " + c.result + "'\nrichtig ist, hast du mit\n"
                       + V + " gewertet.\n\n" + G)


# ---------------------------------------------------------------- English

EN_TIMEOUT_S0 = ("Halloween", "on land", "underwater", "IS NOT an animal", "Xmas", "sport", "human body")
EN_NOT_CATEGORIES = ("NOT an insect", "NOT a mammal", "NOT a capital city", "NOT a bird", "NOT a tree",
                     "NOT a country", "NOT a fruit", "NOT a vegetable", "NOT a plant")
EN_CATEGORY_WORDS = (("plant", "a plant"), ("fruit", "a fruit"), ("vegetable", "a vegetable"),
                     ("country", "a country"), ("tree", "a tree"), ("bird", "a bird"),
                     ("capital city", "a capital city"), ("mammal", "a mammal"), ("insect", "an insect"))
# keyword: (J, positive clause, negative clause, ending)
EN_RS_GROUPS = {
    "ball or bowl game": (" is a ", " IS a ball or bowl game'", " IS NOT a ball or bowl game'",
                          " a ball or bowl game!"),
    "Xmas": (" ", " IS Xmas related'", " IS NOT Xmas related'", " Xmas related!"),
    "sport": (" ", " IS a sport'", " IS NOT a sport'", " a sport!"),
    "human": (" ", " IS part of the human body'", " IS NOT part of the human body'", " part of the human body!"),
    "water": (" ", " lives underwater'", " DOES NOT live underwater'", " living underwater!"),
    "land": (" ", " lives on land'", " DOES NOT live on land'", " living on land!"),
    "Halloween": (" ", " IS Halloween related'", " IS NOT Halloween related'", " Halloween related!"),
}


def _any(beg, words):
    return any(w in beg for w in words)


def _english(c, g):
    a, t, beg = c.artikel, c.text, c.beg
    if g.but_wertung == "":
        Y = "'YES'." if c.true else "'NO'."
        Yc = "'YES'" if c.true else "'NO'"
        X = "'TRUE'" if c.true else "'FALSE'"
        if c.kind == "picture":
            if beg == MARKER:
                return Explanation("en timeout picture NICHT", "",
                                   "You should have responded " + X + " to the statement that the image (" + c.en
                                   + ") DOES NOT match the text '" + t + "'.")
            return Explanation("en timeout picture", "",
                               "You should have responded " + X + " to the statement that the image (" + c.en
                               + ") matches the text '" + t + "'.")
        if c.kind == "calc":
            word, form = ("WRONG", "en timeout calc NICHT") if beg == MARKER else ("CORRECT", "en timeout calc")
            return Explanation(form, "",
                               "You should have responded " + Yc + "\nto the statement that the calculation\n'"
                               + t + " = " + c.result + "' is " + word + ".")
        question = "The correct answer to the question,\n"
        statement = "You should have responded " + X + "\nto the statement that " + a + t
        QI = question + "'Is " + a + t + " " + beg + "?' is " + Y
        QH = question + "'Does " + a + t + " have " + beg + "?' is " + Y
        S0 = statement + "\n" + beg + "."
        S1 = statement + "\n is " + beg + "."
        S2 = statement + "\n has " + beg + "."
        if beg == "sweet":
            return Explanation("en timeout QT", "row 1",
                               question + "'Does " + a + t + " taste " + beg + "?' is " + Y)
        if "!" in beg:
            return Explanation("en timeout S0", "row 2", S0)
        if _any(beg, EN_TIMEOUT_S0):
            return Explanation("en timeout S0", "row 3", S0)
        if _any(beg, EN_NOT_CATEGORIES):
            return Explanation("en timeout S1", "row 4", S1)
        if "wings" in beg or "feathers" in beg:
            if "NO" in beg:
                return Explanation("en timeout S2", "row 5", S2)
            return Explanation("en timeout QH", "row 5", QH)
        if "wheels" in beg:
            return Explanation("en timeout S2", "row 6", S2)
        if "four legs" in beg:
            return Explanation("en timeout QH", "row 7", QH)
        if "bowl game" in beg:
            return Explanation("en timeout S3", "row 8", statement + "\n is a " + beg + ".")
        if _any(beg, ("fluffy", "round", "river")):
            if "NO" in beg:
                return Explanation("en timeout S1", "row 9", S1)
            return Explanation("en timeout QI", "row 9", QI)
        return Explanation("en timeout QI", "row 10", QI)

    said_yes = g.but_wertung != c.t("ist_falsch")
    if c.kind in ("picture", "calc") and beg == MARKER:
        said_yes = _marker_first_overwrite(c, g)
        S = "... the statement, however, was false!" if said_yes else "... the statement, however, was true!"
        if c.kind == "picture":
            return Explanation("en wrong picture NICHT", "",
                               "You responded to the statement that the image (" + c.en
                               + ") DOES NOT match the text '" + t + "' with " + g.but_wertung + ".\n\n" + S)
        if g.but_wertung != c.t("passt_nicht"):
            g.but_wertung = "'No, the calculation is correct!'"
        else:
            g.but_wertung = "'Yes, the calculation is wrong!'"
        C = "'WRONG'" if c.true else "'CORRECT'"
        return Explanation("en wrong calc NICHT", "",
                           "You answered\n" + g.but_wertung + "\n\nBut the calculation '" + t + " = " + c.result
                           + "' is " + C + ".")
    if c.kind in ("picture", "calc"):
        S = "... the statement, however, was false!" if said_yes else "... the statement, however, was true!"
        R = "'CORRECT'" if said_yes else "'FALSE'"
        if c.kind == "picture":
            return Explanation("en wrong picture", "",
                               "You responded to the statement that the image (" + c.en + ") matches the text '"
                               + t + "' with " + R + ".\n\n" + S)
        if g.but_wertung != c.t("ist_richtig"):
            g.but_wertung = "'No, the calculation is wrong!'"
        else:
            g.but_wertung = "'Yes, the calculation is correct!'"
        C = "'CORRECT'" if c.true else "'WRONG'"
        return Explanation("en wrong calc", "",
                           "You answered\n" + g.but_wertung + "\n\nBut the calculation '" + t + " = " + c.result
                           + "' is " + C + ".")

    def asked(verb):
        return ("You answered " + g.but_wertung + " to the question,\n'" + verb + " " + a + t)

    def AT():
        return asked("Does") + " taste " + beg + "?'\n\nBut " + a + t + " " + g.ergebniss

    def AH():
        return asked("Does") + " have " + beg + "?'\n\nBut " + a + t + " " + g.ergebniss

    def AI():
        return asked("Is") + " " + beg + "?'\n\nBut " + a + t + " " + g.ergebniss + " " + beg + "!"

    def RS(J, V, M, K=" with\n"):
        return ("You responded to the statement that\n" + a + t + J + beg + K + V + ".\n\nBut " + a + t + M)

    def group(keyword):
        J, positive, negative, ending = EN_RS_GROUPS[keyword]
        negated = "NOT" in beg
        if c.true:
            V = "'NO, " + a + t + (positive if negated else negative)
            U = c.t("aber_nicht") if negated else c.t("aber_doch")
        else:
            V = "'Yes, " + a + t + (negative if negated else positive)
            U = c.t("aber_doch") if negated else c.t("aber_nicht")
        K = " with " if keyword == "human" and negated else " with\n"
        return RS(J, V, " " + U + ending, K)

    def quality_or_category(form, word, row):
        if c.true:
            V, U = "'NO, " + a + t + " IS " + word + "'", c.t("aber_nicht")
        else:
            V, U = "'Yes, " + a + t + " IS NOT " + word + "'", c.t("aber_doch")
        return Explanation(form, row, RS(" is ", V, " " + U + " " + word + "!"))

    if beg == "sweet":
        g.ergebniss = "DOES NOT taste sweet!" if said_yes else "tastes sweet!"
        return Explanation("en wrong AT", "row 1", AT())
    if "ball or bowl game" in beg:
        return Explanation("en wrong RS ball or bowl game", "NOT" if "NOT" in beg else "", group("ball or bowl game"))
    if "four legs" in beg:
        g.ergebniss = "DOES NOT have four legs!" if said_yes else "has four legs!"
        return Explanation("en wrong AH four legs", "row 3", AH())
    if _any(beg, ("fluffy", "round", "a river", "an animal")):
        if "NOT" not in beg:
            return Explanation("en wrong quality", "AI", AI())
        Q = ("fluffy" if "fluffy" in beg else "round" if "round" in beg
             else "a river" if "a river" in beg else "an animal")
        return quality_or_category("en wrong quality", Q, "RS")
    if _any(beg, EN_NOT_CATEGORIES):
        G = ""
        for keyword, word in EN_CATEGORY_WORDS:
            if keyword in beg:
                G = word
        return quality_or_category("en wrong category", G, "RS")
    for keyword in ("Xmas", "sport", "human", "water", "land"):
        if keyword in beg:
            return Explanation("en wrong RS " + keyword, "NOT" if "NOT" in beg else "", group(keyword))
    if "wheels" in beg:
        no = "NO" in beg
        if c.true:
            V = "'NO, " + a + t + (" has wheels'" if no else " DOES NOT have wheels'")
            U = "DOES NOT have" if no else "HAS"
        else:
            V = "'Yes, " + a + t + (" DOES NOT have wheels'" if no else " has wheels'")
            U = "HAS" if no else "DOES NOT have"
        return Explanation("en wrong wheels", "NO" if no else "", RS(" has ", V, " " + U + " wheels!"))
    if "wings" in beg or "feathers" in beg:
        P = "feathers" if "feathers" in beg else "wings"
        g.ergebniss = "DOES NOT have " + P + "!" if said_yes else "has " + P + "!"
        if "NO" in beg:
            if c.true:
                V, W = "'NO, " + a + t + " has " + P + "'", " DOESN'T have"
            else:
                V, W = "'Yes, " + a + t + " DOES NOT have " + P + "'", " DOES have"
            return Explanation("en wrong wings", "RS", RS(" has ", V, W + " " + P + "!"))
        return Explanation("en wrong wings", "AH", AH())
    if "Halloween" in beg:
        return Explanation("en wrong RS Halloween", "NOT" if "NOT" in beg else "", group("Halloween"))
    return Explanation("en wrong AI", "row 14", AI())


# ---------------------------------------------------------------- Russian

RU_TIMEOUT_ROWS = {
    9: (" - это ", " - это горячее.", " - это не горячее."),
    10: (" имеет сладкий вкус?'", " имеет сладкий вкус.", " не имеет сладкий вкус."),
    11: (" можно пить?'", " можно пить.", " нельзя пить."),
    12: (" можно есть?'", " можно есть.", " нельзя есть."),
}
# theme: (J, L after a yes, L after a no)
RU_WRONG_ROWS = {
    9: (" - это ", " - это не горячее!", " - это горячее!"),
    10: (" ", " это не сладкое!", " это сладкое!"),
    11: (" можно ", " нельзя пить!", " можно пить!"),
    12: (" можно ", " нельзя есть!", " можно есть!"),
    20: (" ", " является животным!", " не является животным!"),
}
RU_NOT_TRUE = "… утверждение, однако, было неверно!"
RU_TRUE = "... утверждение, однако, было верно!"


def _russian(c, g):
    a, t, beg = c.artikel, c.text, c.beg
    T = upper_case(t)
    if g.but_wertung == "":
        Y = "'ДА'." if c.true else "'НЕТ'."
        Yc = "'ДА'" if c.true else "'НЕТ'"
        X = "'ПРАВДА'" if c.true else "'ЛОЖЬ'"
        Xa = "'ПРАВДА'" if c.true else "'НЕВЕРНО'"
        if c.kind == "picture":
            if beg == MARKER:
                return Explanation("ru timeout picture NICHT", "",
                                   "Нужно было ответить " + X + " на утверждение, что картинка (" + c.en
                                   + ") НЕ СООТВЕТСТВУЕТ тексту '" + t + "'.")
            return Explanation("ru timeout picture", "",
                               "Нужно было ответить " + X + " на утверждение, что картинка (" + c.en
                               + ") СООТВЕТСТВУЕТ тексту '" + t + "'.")
        if c.kind == "calc":
            word, form = ("НЕПРАВИЛЬНО", "ru timeout calc NICHT") if beg == MARKER else ("ПРАВИЛЬНО", "ru timeout calc")
            return Explanation(form, "",
                               "Нужно было ответить " + Yc + "\nна утверждение, что вычисление\n'" + t + " = "
                               + c.result + "' " + word + ".")
        if beg == "sweet":
            return Explanation("ru timeout sweet", "",
                               "Правильный ответ на вопрос,\n'" + a + T + "имеет сладкий вкус?'\n" + Y)
        if "животное" in beg:
            return Explanation("ru timeout животное", "",
                               "Вы должны были ответить " + Xa + ",\nчто " + a + t + "\n" + beg + ".")
        row = RU_TIMEOUT_ROWS.get(c.theme)
        if row is None:
            return Explanation("ru timeout theme other", "",
                               "Правильный ответ на вопрос,\n'" + T + " " + beg + "?'\n\n" + Y)
        middle, if_true, if_false = row
        question = "'" + T + middle + (beg + "?'" if c.theme == 9 else "")
        return Explanation("ru timeout theme %d" % c.theme, "",
                           "Правильный ответ на вопрос,\n" + question + "\n\n" + T
                           + (if_true if c.true else if_false))

    said_yes = g.but_wertung != c.t("ist_falsch")
    if c.kind in ("picture", "calc") and beg == MARKER:
        said_yes = _marker_first_overwrite(c, g)
        S = RU_NOT_TRUE if said_yes else RU_TRUE
        if c.kind == "picture":
            return Explanation("ru wrong picture NICHT", "",
                               "Вы ответили, что утверждение 'Картинка (" + c.en + ") НЕ СООТВЕТСТВУЕТ тексту '"
                               + t + "'  " + g.but_wertung + ".\n\n" + S)
        if g.but_wertung != c.t("passt_nicht"):
            g.but_wertung = "'Нет, вычисление правильно!'"
        else:
            g.but_wertung = "'Да, вычисление неправильно!'"
        C = "'НЕВЕРНО'" if c.true else "'ВЕРНО'"
        return Explanation("ru wrong calc NICHT", "",
                           "Вы ответили\n" + g.but_wertung + "\n\nНо вычисление '" + t + " = " + c.result + "' "
                           + C + ".")
    if c.kind in ("picture", "calc"):
        S = RU_NOT_TRUE if said_yes else RU_TRUE
        R = "'ВЕРНО'" if said_yes else "'ЛОЖЬ'"
        if c.kind == "picture":
            return Explanation("ru wrong picture", "",
                               "Вы ответили, что утверждение, 'Картинка (" + c.en + ") СООТВЕТСТВУЕТ тексту’ '"
                               + t + "'  " + R + ".\n\n" + S)
        if g.but_wertung != c.t("ist_richtig"):
            g.but_wertung = "'Нет, вычисление неправильно!'"
        else:
            g.but_wertung = "'Да, вычисление правильно!'"
        C = "'ВЕРНО'" if c.true else "'НЕВЕРНО'"
        return Explanation("ru wrong calc", "",
                           "Вы ответили\n" + g.but_wertung + "\n\nНо вычисление '" + t + " = " + c.result + "' "
                           + C + ".")

    if "сладкое" in beg:
        g.ergebniss = "НЕ ИМЕЕТ сладкий вкус!" if said_yes else "имеет сладкий вкус!"
        return Explanation("ru wrong сладкое", "",
                           "Вы ответили " + g.but_wertung + " на вопрос,' " + T + " имеет сладкий вкус?'\n\nНо "
                           + t + " " + g.ergebniss)
    if "животное" in beg:
        negated = "не" in beg
        if c.true:
            V = "'НЕТ, " + a + t + (" ЯВЛЯЕТСЯ животным!'" if negated else " НЕ ЯВЛЯЕТСЯ животным'")
        else:
            V = "'ДА, " + a + t + (" НЕ ЯВЛЯЕТСЯ животным'" if negated else " ЯВЛЯЕТСЯ животным!'")
        head = "Вы ответили, что утверждение,\n" + a + t + " " + V + "\n\nНо " + a + t
        # The closing sentence states the card's truth: a negated phrase is true of a true
        # card only, and the positive claim only of an animal.
        if negated and c.true:
            end = " " + beg + "!"
        elif c.true != negated:
            end = " является животным!"
        else:
            end = " не является животным!"
        return Explanation("ru wrong животное", "не" if negated else "", head + end)
    row = RU_WRONG_ROWS.get(c.theme)
    if row is None:
        J, L = " ", (" не " + beg + "!" if said_yes else " " + beg + "!")
        form = "ru wrong theme other"
    else:
        J, L = row[0], (row[1] if said_yes else row[2])
        form = "ru wrong theme %d" % c.theme
    return Explanation(form, "",
                       "Вы ответили " + g.but_wertung + "\nна вопрос,\n'" + a + T + J + beg + "?'\n\nНо " + a + t
                       + " " + g.ergebniss + L)


# ---------------------------------------------------------------- Turkish

TR_WRONG_END = " olarak cevapladın.\nHalbuki tam tersi olmalıydı."


def _turkish(c, g):
    t, beg = c.text, c.beg
    T = upper_case(t)
    if g.but_wertung == "":
        Y = "'EVET'." if c.true else "'HAYIR'."
        Yc = "'EVET'" if c.true else "'HAYIR'"
        X = "'DOĞRU'" if c.true else "'YANLIŞ'"
        if c.kind == "picture":
            if beg == MARKER:
                return Explanation("tr timeout picture NICHT", "",
                                   "'" + T + "' ile EŞLEŞEN (" + c.en + ") resmini  " + X
                                   + " olarak cevaplamalıydın.")
            return Explanation("tr timeout picture", "",
                               "'" + T + "' ile EŞLEŞMEYEN (" + c.en + ") resmini  " + X
                               + " olarak cevaplamalıydın.")
        if c.kind == "calc":
            word, form = ("YANLIŞ", "tr timeout calc NICHT") if beg == MARKER else ("DOĞRU", "tr timeout calc")
            return Explanation(form, "",
                               T + " = " + c.result + " " + word + " hesaplamasını " + Yc + " olarak cevaplamalıydın.")
        if "cadılar bayramı" in beg:
            if "değildir" in beg:
                return Explanation("tr timeout statement", "",
                                   "'" + T + beg + "!' Önermesinin doğru cevabı " + Y)
            return Explanation("tr timeout question cadılar bayramı", "",
                               "'" + T + beg + "?' Sorusunun doğru cevabı " + Y)
        return Explanation("tr timeout question", "",
                           "'" + T + " " + beg + "?' Sorusunun doğru cevabı " + Y)

    said_yes = g.but_wertung != c.t("ist_falsch")
    if c.kind in ("picture", "calc") and beg == MARKER:
        said_yes = _marker_first_overwrite(c, g)
        S = "Bu önerme ne yazıkki yanlıştı." if said_yes else "Bu önerme ne yazıkki doğruydu."
        if c.kind == "picture":
            return Explanation("tr wrong picture NICHT", "",
                               "'" + T + "' ile EŞLEŞEN (" + c.en + ") resmini  " + g.but_wertung
                               + " olarak cevapladın.\n" + S)
        if g.but_wertung != c.t("passt_nicht"):
            g.but_wertung = "Hayır, hesaplama doğru!'"
        else:
            g.but_wertung = "Evet, hesaplama hatalı!'"
        C = "'YANLIŞ'" if c.true else "'DOĞRU'"
        return Explanation("tr wrong calc NICHT", "",
                           "'" + upper_case(g.but_wertung) + " olarak cevapladın ama " + t + " = " + c.result
                           + " hesaplaması " + C + ".")
    if c.kind in ("picture", "calc"):
        S = "Bu önerme ne yazıkki yanlıştı." if said_yes else "Bu önerme ne yazıkki doğruydu."
        R = "'DOĞRU'" if said_yes else "'YANLIŞ'"
        if c.kind == "picture":
            return Explanation("tr wrong picture", "",
                               "'" + T + "' ile EŞLEŞMEYEN (" + c.en + ") resmini  " + R
                               + " olarak cevapladın.\n" + S)
        if g.but_wertung != c.t("ist_richtig"):
            g.but_wertung = "Hayır, hesaplama yanlış!'"
        else:
            g.but_wertung = "Evet, hesaplama doğru!'"
        C = "'DOĞRU'" if c.true else "'YANLIŞ'"
        return Explanation("tr wrong calc", "",
                           "'" + upper_case(g.but_wertung) + " olarak cevapladın ama " + t + " = " + c.result
                           + " hesaplaması " + C + ".")
    if "cadılar bayramı" in beg:
        if "değildir" in beg:
            return Explanation("tr wrong statement", "",
                               "'" + T + beg + "!' Önermesini " + g.but_wertung + TR_WRONG_END)
        return Explanation("tr wrong question cadılar bayramı", "",
                           "'" + T + beg + "?' Sorusunu " + g.but_wertung + TR_WRONG_END)
    return Explanation("tr wrong question", "",
                       "'" + T + " " + beg + "?' Sorusunu " + g.but_wertung + TR_WRONG_END)


# ---------------------------------------------------------------- forms

# Every sentence form, as explain() names them.
FORMS = {
    "de": ["de timeout statement", "de timeout question", "de timeout picture", "de timeout picture NICHT",
           "de timeout calc", "de timeout calc NICHT",
           "de wrong statement", "de wrong question", "de wrong picture", "de wrong picture NICHT",
           "de wrong calc", "de wrong calc NICHT"],
    "en": ["en timeout picture", "en timeout picture NICHT", "en timeout calc", "en timeout calc NICHT",
           "en timeout QT", "en timeout QH", "en timeout QI",
           "en timeout S0", "en timeout S1", "en timeout S2", "en timeout S3",
           "en wrong picture", "en wrong picture NICHT", "en wrong calc", "en wrong calc NICHT",
           "en wrong AT", "en wrong RS ball or bowl game", "en wrong AH four legs", "en wrong quality",
           "en wrong category", "en wrong RS Xmas", "en wrong RS sport", "en wrong RS human",
           "en wrong RS water", "en wrong RS land", "en wrong wheels", "en wrong wings",
           "en wrong RS Halloween", "en wrong AI"],
    "ru": ["ru timeout picture", "ru timeout picture NICHT", "ru timeout calc", "ru timeout calc NICHT",
           "ru timeout sweet", "ru timeout животное", "ru timeout theme 9", "ru timeout theme 10",
           "ru timeout theme 11", "ru timeout theme 12", "ru timeout theme other",
           "ru wrong picture", "ru wrong picture NICHT", "ru wrong calc", "ru wrong calc NICHT",
           "ru wrong сладкое", "ru wrong животное", "ru wrong theme 9", "ru wrong theme 10",
           "ru wrong theme 11", "ru wrong theme 12", "ru wrong theme 20", "ru wrong theme other"],
    "tr": ["tr timeout picture", "tr timeout picture NICHT", "tr timeout calc", "tr timeout calc NICHT",
           "tr timeout statement", "tr timeout question cadılar bayramı", "tr timeout question",
           "tr wrong picture", "tr wrong picture NICHT", "tr wrong calc", "tr wrong calc NICHT",
           "tr wrong statement", "tr wrong question cadılar bayramı", "tr wrong question"],
}

# Forms that no catalogue phrase can make read right; the catalogues leave them unused on purpose.
UNREACHABLE = {
    "ru timeout sweet":
        "needs beg 'sweet', and every Russian wrong verdict then quotes the English word "
        "('Лимон sweet?'); the time-out text also lacks the blank before 'имеет'",
}


# ---------------------------------------------------------------- catalogues

def read_catalogue(path, lang):
    """(texte, themes, N, Nb) of one catalogue; themes maps a number to (frage, beg, [attrs])."""
    root = ET.parse(path).getroot()
    texts, themes = {}, {}
    for el in root:
        if el.tag == "texte":
            texts.setdefault(el.get("id"), (el.text or "").strip().replace("--", "\n"))
        elif el.tag.startswith("thema_") and el.tag[6:].isdigit():
            themes.setdefault(int(el.tag[6:]), ((el.get("frage") or "").replace("--", "\n"), el.get("beg") or "",
                                                [dict(p.attrib) for p in el.findall("propos")]))

    def count(key):
        try:
            return int(texts.get(key, ""))
        except ValueError:
            return 0
    return texts, themes, count("anzahl_fragen"), count("anzahl_fragen_brain")


def playable_themes(lang, themes, n, nb):
    """Theme numbers a player of this language can meet, in normal or brain mode."""
    top = max(n, nb) if lang in BRAIN_LANGS else n
    return [k for k in sorted(themes) if k <= top]


def cards_of(lang, texts, themes, n, nb, blank=None):
    for number in playable_themes(lang, themes, n, nb):
        frage, beg, cards = themes[number]
        for attrs in sorted(cards, key=lambda p: _int(p.get("id"))):
            yield Card(lang, number, frage, beg, attrs, texts, blank)


def _int(value):
    try:
        return int(value)
    except (TypeError, ValueError):
        return 0


def renderings(card):
    """(ending, Explanation) for the time-out and the one wrong verdict the card allows."""
    yield "timeout", explain(card, None)
    if card.true:
        yield "wrong_no", explain(card, "no")
    else:
        yield "wrong_yes", explain(card, "yes")


def all_rows(folder, langs=EXPLAINED, blank=None):
    """Every explanation a player of these languages can meet, as table rows."""
    rows = []
    for lang in langs:
        texts, themes, n, nb = read_catalogue(os.path.join(folder, "fragen_%s.xml" % lang), lang)
        for card in cards_of(lang, texts, themes, n, nb, blank):
            for ending, ex in renderings(card):
                rows.append({"lang": lang, "theme": card.theme, "card": _int(card.id), "ending": ending,
                             "flag": card.flag, "form": ex.form, "variant": ex.variant, "text": ex.text})
    return rows


def form_examples(rows):
    """The first row of every (form, variant, card truth), in form order."""
    order = {f: i for i, f in enumerate(f for lang in EXPLAINED for f in FORMS[lang])}
    seen, out = set(), []
    for row in rows:
        key = (row["form"], row["variant"], row["flag"])
        if key not in seen:
            seen.add(key)
            out.append(row)
    out.sort(key=lambda r: (EXPLAINED.index(r["lang"]), order.get(r["form"], len(order)), r["variant"],
                            r["flag"] != "true"))
    return out


TSV_COLUMNS = ("lang", "form", "variant", "theme", "card", "ending", "text")


def escape(text):
    return text.replace("\\", "\\\\").replace("\t", "\\t").replace("\n", "\\n")


def to_tsv(rows):
    lines = ["\t".join(TSV_COLUMNS)]
    for row in rows:
        lines.append("\t".join(escape(str(row[c])) for c in TSV_COLUMNS))
    return "\n".join(lines) + "\n"


def default_folder():
    return os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "assets", "catalogues")


def main(argv):
    opts = {a for a in argv if a.startswith("--")}
    args = [a for a in argv if not a.startswith("--")]
    if opts - {"--json", "--tsv", "--forms"} or len(args) > 1 or {"--json", "--tsv"} <= opts:
        sys.stderr.write(__doc__)
        return 2
    rows = all_rows(args[0] if args else default_folder())
    if "--forms" in opts:
        rows = form_examples(rows)
    if "--json" in opts:
        json.dump(rows, sys.stdout, ensure_ascii=False, indent=1)
        sys.stdout.write("\n")
    else:
        sys.stdout.write(to_tsv(rows))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
