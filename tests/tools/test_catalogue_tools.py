#!/usr/bin/env python3
"""Tests of the explanation rendering and the catalogue checker.

Run: python3 -m unittest discover -s tests/tools
"""

import contextlib
import io
import os
import shutil
import sys
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "tools"))

import check_catalogues  # noqa: E402
import explanations  # noqa: E402

TEXTS = {
    "en": {"ist_richtig": "'YES'", "ist_falsch": "'NO'", "aber_nicht": "IS NOT", "aber_doch": "IS",
           "passt_nicht": "'TRUE'", "stimmt_doch": "'FALSE'"},
    "de": {"ist_richtig": "'ist richtig'", "ist_falsch": "'ist falsch'", "aber_nicht": "Das stimmt aber nicht!",
           "aber_doch": "Das stimmt aber doch!", "passt_nicht": "'Ja, stimmt'", "stimmt_doch": "'Nein, stimmt nicht'"},
    "ru": {"ist_richtig": "'ДА'", "ist_falsch": "'НЕТ'", "aber_nicht": "на самом деле", "aber_doch": "всё-таки",
           "passt_nicht": "'ВЕРНО'", "stimmt_doch": "'НЕВЕРНО'"},
    "tr": {"ist_richtig": "'EVET'", "ist_falsch": "'HAYIR'", "aber_nicht": "değil", "aber_doch": "öyle",
           "passt_nicht": "'DOĞRU'", "stimmt_doch": "'YANLIŞ'"},
}


def card(lang, beg, text, flag=True, theme=7, artikel="", picture="", result="", en="", frage="Frage?"):
    attrs = {"id": "1", "text_name": text, "flag": "true" if flag else "false", "bild_name": picture,
             "artikel": artikel, "zahl_name": result, "en_name": en}
    return explanations.Card(lang, theme, frage, beg, attrs, TEXTS[lang])


def say(c, verdict):
    return explanations.explain(c, verdict)


class Rendering(unittest.TestCase):
    """Texts and choices, each taken from the fixed sentences."""

    def test_exact_texts(self):
        cases = [
            (card("en", "sweet", "honey"), None, "en timeout QT",
             "The correct answer to the question,\n'Does honey taste sweet?' is 'YES'."),
            (card("en", "NO wings", "snail", flag=False, artikel="a "), None, "en timeout S2",
             "You should have responded 'FALSE'\nto the statement that a snail\n has NO wings."),
            (card("en", "wings", "bee", artikel="a "), "no", "en wrong wings",
             "You answered 'NO' to the question,\n'Does a bee have wings?'\n\nBut a bee has wings!"),
            (card("en", "NICHT ", "9 - 3", flag=False, picture="Zahl_6", result="6"), "yes", "en wrong calc NICHT",
             "You answered\n'Yes, the calculation is wrong!'\n\nBut the calculation '9 - 3 = 6' is 'CORRECT'."),
            (card("en", "IS NOT Halloween related", "ghost", flag=False, artikel="a "), "yes",
             "en wrong RS Halloween",
             "You responded to the statement that\na ghost IS NOT Halloween related with\n"
             "'Yes, a ghost IS NOT Halloween related'.\n\nBut a ghost IS Halloween related!"),
            (card("de", "ein Tier ist", "Hund", artikel="der "), None, "de timeout question",
             "Die Frage, ob der Hund ein Tier ist, hättest du mit 'ist richtig' beantworten müssen."),
            (card("de", "NICHT ", "10 - 4", flag=False, picture="Zahl_6", result="6"), "yes", "de wrong calc NICHT",
             "Die Frage, ob die Rechnung '10 - 4 = 6'\nFALSCH ist, hast du mit\n'Ja, stimmt' gewertet.\n\n"
             "Die Rechung war aber richtig!"),
            (card("de", "", "Auto", picture="Auto"), "no", "de wrong picture",
             "Die Aussage, dass das Bild (Auto) \nzum Text 'Auto' passt, hast du mit\n'Nein, ist falsch' gewertet."
             "\n\n... die Aussage war aber richtig!"),
            (card("ru", "имеет сладкий вкус", "соль", flag=False, theme=10), None, "ru timeout theme 10",
             "Правильный ответ на вопрос,\n'Соль имеет сладкий вкус?'\n\nСоль не имеет сладкий вкус."),
            (card("ru", "sweet", "мёд", theme=10), None, "ru timeout sweet",
             "Правильный ответ на вопрос,\n'Мёдимеет сладкий вкус?'\n'ДА'."),
            (card("ru", "не является животным", "кошка", flag=False, theme=20), "yes", "ru wrong theme 20",
             "Вы ответили 'ДА'\nна вопрос,\n'Кошка не является животным?'\n\nНо кошка на самом деле является животным!"),
            (card("ru", "является страной", "Париж", flag=False, theme=7), "yes", "ru wrong theme other",
             "Вы ответили 'ДА'\nна вопрос,\n'Париж является страной?'\n\nНо Париж на самом деле не является страной!"),
            (card("ru", "", "луна", flag=False, picture="Stern", en="звезда"), "yes", "ru wrong picture",
             "Вы ответили, что утверждение, 'Картинка (звезда) СООТВЕТСТВУЕТ тексту’ 'луна'  'ВЕРНО'.\n\n"
             "… утверждение, однако, было неверно!"),
            (card("tr", "NICHT ", "Güneş", flag=False, picture="Mond", en="Ay"), None, "tr timeout picture NICHT",
             "'Güneş' ile EŞLEŞEN (Ay) resmini  'YANLIŞ' olarak cevaplamalıydın."),
            (card("tr", " cadılar bayramı ile ilgili değildir", "Plaj"), "no", "tr wrong statement",
             "'Plaj cadılar bayramı ile ilgili değildir!' Önermesini 'HAYIR' olarak cevapladın.\n"
             "Halbuki tam tersi olmalıydı."),
            (card("tr", "", "3 + 4", picture="Zahl_7", result="7"), "no", "tr wrong calc",
             "'Hayır, hesaplama yanlış!' olarak cevapladın ama 3 + 4 = 7 hesaplaması 'DOĞRU'."),
        ]
        for c, verdict, form, text in cases:
            with self.subTest(form=form, text=c.text):
                got = say(c, verdict)
                self.assertEqual(got.form, form)
                self.assertEqual(got.text, text)

    def test_keyword_order_decides(self):
        cases = [
            # Only the exact word takes the taste sentence.
            (card("en", "very sweet", "cake"), None, "en timeout QI"),
            # "Xmas" comes before "sport" in the wrong-verdict chain.
            (card("en", "is an Xmas sport", "sledging"), "no", "en wrong RS Xmas"),
            # "wings" and "NO" at a time-out give the statement form.
            (card("en", "NO wings", "cat", flag=False), None, "en timeout S2"),
            (card("en", "wings", "cat", flag=False), None, "en timeout QH"),
            # "land" hides in "island": the land group, whatever the phrase means.
            (card("en", "an island", "Malta"), "no", "en wrong RS land"),
            # Russian: the theme number decides unless the phrase names the taste or an animal.
            (card("ru", "сладкое", "мёд", theme=10), "no", "ru wrong сладкое"),
            (card("ru", "это животное", "собака", theme=9), None, "ru timeout животное"),
            (card("tr", " cadılar bayramı ile ilgili mi", "Kabak"), None, "tr timeout question cadılar bayramı"),
            (card("de", "ein Tier ist", "Hund", frage="Das ist ein Tier!"), None, "de timeout statement"),
        ]
        for c, verdict, form in cases:
            with self.subTest(beg=c.beg, verdict=verdict):
                self.assertEqual(say(c, verdict).form, form)

    def test_animal_sentence_ends_with_the_cards_truth(self):
        # The answer is quoted by the card's truth; the closing sentence must state that truth
        # for a negated ("не") and a plain theme alike.
        head = "Вы ответили, что утверждение,\n"
        cases = [
            (card("ru", "- это не животное", "стол"), "no",
             head + "стол 'НЕТ, стол ЯВЛЯЕТСЯ животным!'\n\nНо стол - это не животное!"),
            (card("ru", "- это не животное", "кошка", flag=False), "yes",
             head + "кошка 'ДА, кошка НЕ ЯВЛЯЕТСЯ животным'\n\nНо кошка является животным!"),
            (card("ru", "- это животное", "кошка"), "no",
             head + "кошка 'НЕТ, кошка НЕ ЯВЛЯЕТСЯ животным'\n\nНо кошка является животным!"),
            (card("ru", "- это животное", "стол", flag=False), "yes",
             head + "стол 'ДА, стол ЯВЛЯЕТСЯ животным!'\n\nНо стол не является животным!"),
        ]
        for c, verdict, text in cases:
            with self.subTest(beg=c.beg, flag=c.flag):
                got = say(c, verdict)
                self.assertEqual(got.form, "ru wrong животное")
                self.assertEqual(got.text, text)

    def test_category_word_is_the_last_one_found(self):
        text = say(card("en", "NOT a fruit tree", "oak", artikel="an "), "no").text
        self.assertTrue(text.endswith("But an oak IS NOT a tree!"), text)

    def test_human_group_keeps_the_answer_on_the_line_when_negated(self):
        negated = say(card("en", "IS NOT part of the human body", "hoof", artikel="the "), "no").text
        plain = say(card("en", "is part of the human body", "nose", artikel="the "), "no").text
        self.assertIn(" with 'NO, the hoof", negated)
        self.assertIn(" with\n'NO, the nose", plain)

    def test_upper_case_touches_only_the_first_character(self):
        self.assertEqual(explanations.upper_case("ıslak İzmir"), "Islak İzmir")
        self.assertEqual(explanations.upper_case("ёлка"), "Ёлка")
        self.assertEqual(explanations.upper_case(""), "")


def run_checker(folder):
    out = io.StringIO()
    with contextlib.redirect_stdout(out):
        status = check_catalogues.main([folder, "--quiet"])
    return status, out.getvalue()


class Checker(unittest.TestCase):
    """The checker on copies of the real catalogues, each with one fault put in."""

    def setUp(self):
        self.fresh_copy()

    def fresh_copy(self):
        self.folder = tempfile.mkdtemp(prefix="vimo-catalogues-")
        self.addCleanup(shutil.rmtree, self.folder)
        source = os.path.join(ROOT, "assets", "catalogues")
        for name in os.listdir(source):
            shutil.copy(os.path.join(source, name), self.folder)

    def edit(self, lang, old, new):
        path = os.path.join(self.folder, "fragen_%s.xml" % lang)
        with open(path, encoding="utf-8") as f:
            text = f.read()
        self.assertIn(old, text)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text.replace(old, new, 1))

    def test_real_catalogues_pass(self):
        status, out = run_checker(self.folder)
        self.assertEqual(status, 0, out)

    def test_faults_are_named(self):
        cases = [
            ("tr", '<thema_3 frage="Resim yazıyla--eşleşiyor mu?" beg="NICHT ">',
             '<thema_3 frage="Resim yazıyla--eşleşiyor mu?" beg="">',
             r"fragen_tr\.xml thema_3: marker 'NICHT ' not set here, but this theme needs it"),
            ("ru", 'beg="является страной"', 'beg="не является страной"',
             r"doubled word 'не не'"),
            ("en", 'beg="NOT an animal"', 'beg="IS NOT an animal"',
             r"doubled word 'is IS'"),
            ("en", 'text_name="sun" flag="false" bild_name="Mond" artikel="" zahl_name="" en_name="moon"',
             'text_name="sun" flag="false" bild_name="Mond" artikel="" zahl_name="" en_name=""',
             r"an empty value is quoted"),
            ("tr", 'beg=" cadılar bayramı ile ilgili mi"', 'beg="cadılar bayramı ile ilgili mi"',
             r"joined to the statement without a blank"),
            ("tr", 'beg=" cadılar bayramı ile ilgili mi"', 'beg="Cadılar Bayramı ile ilgili mi"',
             r"no card reaches the sentence form 'tr wrong question cadılar bayramı'"),
            ("en", 'beg="ball or bowl game"', 'beg="a ball game"',
             r"no card reaches the sentence form 'en timeout S3'"),
            ("en", 'beg="hot"', 'beg="hot!"', r"punctuation '!\?'"),
            ("ru", 'beg="- это животное"', 'beg="- это домашнее животное"',
             r"thema_1: Russian beg '- это домашнее животное' holds 'не' inside a word"),
            ("en", 'text_name="sun" flag="true" bild_name="Sonne"', 'text_name="sun" flag="false" bild_name="Sonne"',
             r"flag false is wrong: the text 'sun' names the picture"),
            # Theme counts as the game reads them: a plus sign reads 0, a count past the file's
            # elements draws from as many themes as it has, and missing themes come in one line.
            ("de", '<texte id="anzahl_fragen">24</texte>', '<texte id="anzahl_fragen">+24</texte>',
             r"texte 'anzahl_fragen' is '\+24', not an integer \(the game reads 0\)"),
            ("de", '<texte id="anzahl_fragen">24</texte>', '<texte id="anzahl_fragen">2147483647</texte>',
             r"texte 'anzahl_fragen' is 2147483647, more themes than the file's (\d+) elements can hold; "
             r"a game draws from themes 1 to \1 only"),
            ("de", '<texte id="anzahl_fragen_brain">30</texte>', '<texte id="anzahl_fragen_brain">33</texte>',
             r"fragen_de\.xml: thema_31\.\.thema_33 missing \(the theme count asks for 1\.\.33\)"),
        ]
        for lang, old, new, expected in cases:
            with self.subTest(expected=expected):
                self.fresh_copy()
                self.edit(lang, old, new)
                status, out = run_checker(self.folder)
                self.assertEqual(status, 1, out)
                self.assertRegex(out, expected)

    def test_forms_table_is_current(self):
        out = io.StringIO()
        with contextlib.redirect_stdout(out):
            code = check_catalogues.main(["--quiet"])
        self.assertEqual(code, 0, out.getvalue())


class FormsTable(unittest.TestCase):
    def test_every_form_has_a_true_and_a_false_example(self):
        path = os.path.join(ROOT, "tests", "game", "explanation_forms.tsv")
        with open(path, encoding="utf-8") as f:
            lines = f.read().splitlines()
        self.assertEqual(lines[0].split("\t"), list(explanations.TSV_COLUMNS))
        endings = {}
        for line in lines[1:]:
            lang, form, variant, theme, number, ending, text = line.split("\t")
            self.assertTrue(text and "\t" not in text)
            endings.setdefault(form, set()).add(ending)
        for lang in explanations.EXPLAINED:
            for form in explanations.FORMS[lang]:
                if form in explanations.UNREACHABLE:
                    continue
                with self.subTest(form=form):
                    wanted = {"timeout"} if " timeout " in form else {"wrong_yes", "wrong_no"}
                    self.assertEqual(endings.get(form), wanted)


if __name__ == "__main__":
    unittest.main()
