// Game over in English, Russian and Turkish on the phone, as a player meets it: the game is
// played from the title, the first card is answered wrongly (yes by tap, no by swipe) or left
// until its time runs out, and the restart overlay shows the frame of the language and the
// reason with the whole explanation. The catalogue is the test's own (one theme, five equal
// cards) with the packaged catalogue's interface texts.
#include "GameOverFixture.h"
#include "QuizFixture.h"
#include "shell/Sprache.h"

namespace vimo {
namespace {

using test::Ending;

// One row of the test: its trace name, the language number given to setLanguage, how the first
// card is to end, the fields from which theme() builds the card (beg becoming the theme's phrase),
// the title expected in fragen_1_txt and the exact explanation expected on the restart overlay.
struct Case {
    const char* name;
    int language;
    Ending ending;
    // the theme: its phrase and one card
    const char* beg;
    const char* text;
    // Written into each card as the string "true" or "false".
    bool cardTrue;
    const char* picture;
    const char* en;
    const char* result;
    const char* artikel;
    const char* title;
    // Compared character for character with frage_txt, so its line feeds, doubled spaces and quote
    // marks are all part of what is tested.
    std::string explanation;
};

// Builds a one-theme catalogue entry whose five cards are all copies of the row's card, so the
// first card the game draws is the row's card whatever the shuffle gives; the question is always
// "Frage?".
test::TestTheme theme(const Case& f) {
    test::TestTheme t{"Frage?", f.beg, {}};
    for (int i = 0; i < 5; ++i) {
        // TestCard takes artikel before result, the reverse of their order in Case.
        test::TestCard k(f.text, f.cardTrue ? "true" : "false", f.picture, f.artikel, f.result);
        // en is not a constructor argument, so it is set on each copy afterwards.
        k.en = f.en;
        t.cards.push_back(k);
    }
    return t;
}

// Maps the language number to the code compared with land_name and used to load the packaged
// catalogue: 1 gives "en", 3 gives "ru", and any other number gives "tr"; the rows use only 1, 3
// and 4.
const char* code(int language) { return language == 1 ? "en" : language == 3 ? "ru" : "tr"; }

// The fixture adds nothing to QuizTest; it only gives the test its own name.
class ExplanationEndToEndTest : public test::QuizTest {};

TEST_F(ExplanationEndToEndTest, WrongYesWrongNoAndTimeOutOnEveryKindOfCard) {
    // Short names keep each row compact.
    const Ending Yes = Ending::WrongYes, No = Ending::WrongNo, Out = Ending::TimeOut;
    // The title expected in fragen_1_txt for every row of that language.
    const char* en = "GAME OVER";
    const char* ru = "ИГРА ОКОНЧЕНА";
    const char* tr = "OYUN BİTTİ";
    // Nine rows per language: three card kinds (text, picture, calculation), each ended by a wrong
    // yes, a wrong no or a time-out. Every wrong-yes row has a false card and every wrong-no row a
    // true one, so the verdict given is always the wrong one; time-out rows use either truth.
    // Picture rows name a picture and its word in en; calculation rows use "Zahl_7" with result
    // "7".
    const std::vector<Case> cases = {
        // English
        {"en text, wrong yes", 1, Yes, "NOT an animal", "cat", false, "", "", "", "a ", en,
         "You responded to the statement that\na cat is NOT an animal with\n'Yes, a cat IS NOT an animal'.\n\n"
         "But a cat IS an animal!"},
        {"en text, wrong no", 1, No, "an animal", "dog", true, "", "", "", "a ", en,
         "You answered 'NO' to the question,\n'Is a dog an animal?'\n\nBut a dog IS an animal!"},
        {"en text, time-out", 1, Out, "is Xmas related", "pumpkin", false, "", "", "", "a ", en,
         "You should have responded 'FALSE'\nto the statement that a pumpkin\nis Xmas related."},
        {"en picture, wrong yes", 1, Yes, "", "sun", false, "Mond", "moon", "", "", en,
         "You responded to the statement that the image (moon) matches the text 'sun' with 'CORRECT'.\n\n"
         "... the statement, however, was false!"},
        {"en negated picture, wrong no", 1, No, "NICHT ", "star", true, "Kreuz", "cross", "", "", en,
         "You responded to the statement that the image (cross) DOES NOT match the text 'star' with 'FALSE'.\n\n"
         "... the statement, however, was true!"},
        {"en picture, time-out", 1, Out, "", "sun", true, "Sonne", "sun", "", "", en,
         "You should have responded 'TRUE' to the statement that the image (sun) matches the text 'sun'."},
        {"en calculation, wrong yes", 1, Yes, "", "3 + 5", false, "Zahl_7", "", "7", "", en,
         "You answered\n'Yes, the calculation is correct!'\n\nBut the calculation '3 + 5 = 7' is 'WRONG'."},
        {"en negated calculation, wrong no", 1, No, "NICHT ", "9 - 3", true, "Zahl_7", "", "7", "", en,
         "You answered\n'No, the calculation is correct!'\n\nBut the calculation '9 - 3 = 7' is 'WRONG'."},
        {"en calculation, time-out", 1, Out, "", "3 + 4", true, "Zahl_7", "", "7", "", en,
         "You should have responded 'YES'\nto the statement that the calculation\n'3 + 4 = 7' is CORRECT."},
        // Russian
        {"ru text, wrong yes", 3, Yes, "является страной", "париж", false, "", "", "", "", ru,
         "Вы ответили 'ДА'\nна вопрос,\n'Париж является страной?'\n\nНо париж на самом деле не является страной!"},
        {"ru animal, wrong no", 3, No, "- это животное", "собака", true, "", "", "", "", ru,
         "Вы ответили, что утверждение,\nсобака 'НЕТ, собака НЕ ЯВЛЯЕТСЯ животным'\n\nНо собака является животным!"},
        {"ru animal, time-out", 3, Out, "- это животное", "стол", false, "", "", "", "", ru,
         "Вы должны были ответить 'НЕВЕРНО',\nчто стол\n- это животное."},
        {"ru picture, wrong yes", 3, Yes, "", "солнце", false, "Mond", "луна", "", "", ru,
         "Вы ответили, что утверждение, 'Картинка (луна) СООТВЕТСТВУЕТ тексту’ 'солнце'  'ВЕРНО'.\n\n"
         "… утверждение, однако, было неверно!"},
        {"ru negated picture, wrong no", 3, No, "NICHT ", "звезда", true, "Kreuz", "крест", "", "", ru,
         "Вы ответили, что утверждение 'Картинка (крест) НЕ СООТВЕТСТВУЕТ тексту 'звезда'  'НЕВЕРНО'.\n\n"
         "... утверждение, однако, было верно!"},
        {"ru negated picture, time-out", 3, Out, "NICHT ", "солнце", false, "Sonne", "солнце", "", "", ru,
         "Нужно было ответить 'ЛОЖЬ' на утверждение, что картинка (солнце) НЕ СООТВЕТСТВУЕТ тексту 'солнце'."},
        {"ru negated calculation, wrong yes", 3, Yes, "NICHT ", "3 + 4", false, "Zahl_7", "", "7", "", ru,
         "Вы ответили\n'Да, вычисление неправильно!'\n\nНо вычисление '3 + 4 = 7' 'ВЕРНО'."},
        {"ru calculation, wrong no", 3, No, "", "3 + 4", true, "Zahl_7", "", "7", "", ru,
         "Вы ответили\n'Нет, вычисление неправильно!'\n\nНо вычисление '3 + 4 = 7' 'ВЕРНО'."},
        {"ru calculation, time-out", 3, Out, "", "3 + 5", false, "Zahl_7", "", "7", "", ru,
         "Нужно было ответить 'НЕТ'\nна утверждение, что вычисление\n'3 + 5 = 7' ПРАВИЛЬНО."},
        // Turkish
        {"tr question, wrong yes", 4, Yes, "bir hayvan mı", "Masa", false, "", "", "", "", tr,
         "'Masa bir hayvan mı?' Sorusunu 'EVET' olarak cevapladın.\nHalbuki tam tersi olmalıydı."},
        {"tr statement, wrong no", 4, No, " cadılar bayramı ile ilgili değildir", "Plaj", true, "", "", "", "", tr,
         "'Plaj cadılar bayramı ile ilgili değildir!' Önermesini 'HAYIR' olarak cevapladın.\nHalbuki tam tersi olmalıydı."},
        {"tr Halloween question, time-out", 4, Out, " cadılar bayramı ile ilgili mi", "Kabak", true, "", "", "", "", tr,
         "'Kabak cadılar bayramı ile ilgili mi?' Sorusunun doğru cevabı 'EVET'."},
        {"tr matching picture, wrong yes", 4, Yes, "NICHT ", "Güneş", false, "Mond", "Ay", "", "", tr,
         "'Güneş' ile EŞLEŞEN (Ay) resmini  'DOĞRU' olarak cevapladın.\nBu önerme ne yazıkki yanlıştı."},
        {"tr not matching picture, wrong no", 4, No, "", "Güneş", true, "Mond", "Ay", "", "", tr,
         "'Güneş' ile EŞLEŞMEYEN (Ay) resmini  'YANLIŞ' olarak cevapladın.\nBu önerme ne yazıkki doğruydu."},
        {"tr matching picture, time-out", 4, Out, "NICHT ", "Araba", true, "Auto", "Araba", "", "", tr,
         "'Araba' ile EŞLEŞEN (Araba) resmini  'DOĞRU' olarak cevaplamalıydın."},
        {"tr calculation, wrong yes", 4, Yes, "", "3 + 5", false, "Zahl_7", "", "7", "", tr,
         "'Evet, hesaplama doğru!' olarak cevapladın ama 3 + 5 = 7 hesaplaması 'YANLIŞ'."},
        {"tr negated calculation, wrong no", 4, No, "NICHT ", "9 - 3", true, "Zahl_7", "", "7", "", tr,
         "'Hayır, hesaplama doğru!' olarak cevapladın ama 9 - 3 = 7 hesaplaması 'YANLIŞ'."},
        {"tr negated calculation, time-out", 4, Out, "NICHT ", "3 + 4", false, "Zahl_7", "", "7", "", tr,
         "3 + 4 = 7 YANLIŞ hesaplamasını 'HAYIR' olarak cevaplamalıydın."},
    };
    // Each row is played from a new run and a fresh start on the phone, so nothing of the previous
    // row's game is left.
    for (const Case& f : cases) {
        SCOPED_TRACE(f.name);
        newRun();
        startApp("phone");
        setLanguage(f.language);
        // The language must have taken effect before the packaged catalogue of the same code is
        // loaded for its interface texts.
        ASSERT_EQ(main->land_name, code(f.language));
        const test::Catalogue packaged = test::Catalogue::load(code(f.language));
        // The test catalogue holds only theme(f); the packaged catalogue is passed by pointer to
        // supply the interface texts.
        useCatalogue(test::catalogueXml({theme(f)}, -1, -1, &packaged));
        // The quiz is entered from the title, as a player would; a null Spiel means it was not
        // reached.
        Spiel* s = enterQuiz();
        ASSERT_NE(s, nullptr);
        startGame();
        // Verdicts count only on an open card, so the answer waits until the first card has popped
        // up.
        ASSERT_NE(waitForOpenCard(), nullptr);
        // Half a second on, the card is still running and the overlay must still be hidden.
        rt.advance(0.5);
        ASSERT_FALSE(s->neustart_btn()->visible());
        // A wrong yes goes by tap and a wrong no by swipe; a time-out row does nothing here and
        // lets waitForGameOver wait out the card's time.
        if (f.ending == Ending::WrongYes) sayLocal(true, Hand::Tap);
        if (f.ending == Ending::WrongNo) sayLocal(false, Hand::Swipe);
        ASSERT_TRUE(waitForGameOver());

        const bool timedOut = f.ending == Ending::TimeOut;
        // but_wertung holds the text of the verdict given, so it stays empty only when the card
        // timed out.
        EXPECT_EQ(s->but_wertung.empty(), timedOut);
        EXPECT_EQ(s->questionField("fragen_1_txt")->text(), f.title);
        // The overlay's frame depends on both the language and the reason; restartFrame gives it
        // for that pair.
        EXPECT_EQ(s->neustart_btn()->currentFrame(), *Sprache::restartFrame(f.language, timedOut));
        // The whole explanation must match exactly.
        EXPECT_EQ(s->neustart_btn()->child<TextField>("frage_txt")->text(), f.explanation);
    }
}

} // namespace
} // namespace vimo
