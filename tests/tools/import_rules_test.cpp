// drill-bank import, rule by rule: a small file of each kind a teacher's
// platform exports, and the course source it must become, to the byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "Course.h"
#include "Import.h"
#include "support/Files.h"

namespace drill::bank {
namespace {

namespace fs = std::filesystem;
using test::ReadFileBytes;
using test::TempDir;

using Files = std::map<std::string, std::string>;

struct Imported {
  Files files;                    // the source folder the import writes
  std::vector<std::string> said;  // every problem as the tool prints it
  ImportNotes notes;
};

Imported Import(const std::string& bytes) {
  std::vector<Problem> problems;
  Imported result;
  const Course course = ImportQuestions(bytes, "in", "Import", problems, &result.notes);
  for (const Problem& p : problems) result.said.push_back(Describe(p));
  if (course.questions.empty()) return result;
  TempDir dir;
  std::string error;
  EXPECT_TRUE(WriteImportedCourse(course, dir.File("kurs"), &error)) << error;
  for (const auto& item : fs::recursive_directory_iterator(dir.File("kurs"))) {
    if (item.is_regular_file()) {
      result.files[fs::relative(item.path(), dir.File("kurs")).generic_string()] =
          ReadFileBytes(item.path()).value();
    }
  }
  return result;
}

// The questions' file of a course under the file's own name.
Files Questions(const std::string& source) {
  return {{"fragen/001-01.txt", source}};
}

std::string Xml(const std::string& questions) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<quiz>\n" + questions + "</quiz>\n";
}

struct Rule {
  const char* what;
  std::string file;
  Files files;  // each file named here, exactly; a refused question writes none
  std::vector<std::string> said;
};

void ExpectRules(const std::vector<Rule>& rules) {
  for (const Rule& rule : rules) {
    SCOPED_TRACE(rule.what);
    const Imported imported = Import(rule.file);
    EXPECT_EQ(imported.said, rule.said);
    for (const auto& [name, bytes] : rule.files) {
      const auto found = imported.files.find(name);
      ASSERT_NE(found, imported.files.end()) << name;
      EXPECT_EQ(found->second, bytes) << name;
    }
    if (rule.files.empty()) {
      EXPECT_TRUE(imported.files.empty());
    }
  }
}

const std::string kRefused = "in:1: Fehler: Frage ausgelassen: ";
const std::string kPicture = kRefused + "die Frage enthält ein Bild";

// Partial credit: a single-answer question (one with "=") keeps only its
// full-credit answer as right, a multiple-answer one every positive weight;
// 0 % is wrong in both. True/false is two answers, "richtig" and "falsch".
TEST(ImportRulesTest, GiftCreditAndTrueFalseAsTheFileMeansThem) {
  ExpectRules({
      {"single answer: 50 % is wrong, its feedback kept",
       "Wer haftet? {=Verkäufer#Ja. ~%50%Käufer#Zum Teil. ~Niemand}\n",
       Questions("frage 0101010001\nWer haftet?\n+ Verkäufer\n- Käufer\n- Niemand\n"
                 "= Zu »Verkäufer«: Ja.\n= Zu »Käufer«: Zum Teil.\n\n"),
       {}},
      {"single answer: 100 % is right like =",
       "Wer haftet? {=Verkäufer ~%100%Händler ~%50%Käufer}\n",
       Questions("frage 0101010001\nWer haftet?\n+ Verkäufer\n+ Händler\n- Käufer\n\n"),
       {}},
      {"multiple answers: every positive weight is right, 0 % wrong",
       "Was gilt? {~%50%a ~%50%b ~%0%c ~%-50%d}\n",
       Questions("frage 0101010001\nWas gilt?\n+ a\n+ b\n- c\n- d\n\n"),
       {}},
      {"true with feedback for the wrong and the right choice",
       "Ist das wahr? {TRUE#Leider nein.#Genau.}\n",
       Questions("frage 0101010001\nIst das wahr?\n+ richtig\n- falsch\n"
                 "= Zu »richtig«: Genau.\n= Zu »falsch«: Leider nein.\n\n"),
       {}},
      {"false, short, with a general feedback",
       "::Titel:: Die Erde ist eine Scheibe. {F####Sie ist rund.}\n",
       Questions("frage 0101010001\nDie Erde ist eine Scheibe.\n- richtig\n+ falsch\n"
                 "= Sie ist rund.\n\n"),
       {}},
      {"T and FALSE",
       "Eins? {T}\n\nZwei? {FALSE}\n",
       Questions("frage 0101010001\nEins?\n+ richtig\n- falsch\n\n"
                 "frage 0101010002\nZwei?\n- richtig\n+ falsch\n\n"),
       {}},
  });
}

// HTML in GIFT goes through the conversion of Moodle XML; the format markers
// never reach the text; a picture leaves the question out.
TEST(ImportRulesTest, HtmlMarkdownAndPicturesInGift) {
  const std::string base64(3000, 'A');
  ExpectRules({
      {"[html] with attributes and entities, the answers in it too",
       "[html]<p dir=\"ltr\" style=\"text-align: left;\">Was&nbsp;gilt?<br></p> "
       "{=<b>ja</b> ~[html]<i>nein</i>}\n",
       Questions("frage 0101010001\nWas gilt?\n+ ja\n- nein\n\n"),
       {}},
      {"tags without a marker, [moodle] alike",
       "<p>Eins</p><p>Zwei</p> {=a ~b}\n\n"
       "[moodle]Drei<br>vier {=a ~b}\n",
       Questions("frage 0101010001\nEins\nZwei\n+ a\n- b\n\nfrage 0101010002\nDrei\nvier\n"
                 "+ a\n- b\n\n"),
       {}},
      {"a key in angle brackets is no tag",
       "Was tut <Enter> in <b>Excel</b>? {=a ~b}\n",
       Questions("frage 0101010001\nWas tut in Excel?\n+ a\n- b\n\n"),
       {}},
      {"nor without another tag",
       "Was tut <Enter>? {=a ~b}\n",
       Questions("frage 0101010001\nWas tut <Enter>?\n+ a\n- b\n\n"),
       {}},
      {"[plain] keeps what looks like a tag",
       "[plain]Ist <b> ein Tag? {=ja ~nein}\n",
       Questions("frage 0101010001\nIst <b> ein Tag?\n+ ja\n- nein\n\n"),
       {}},
      {"[markdown] without its emphasis",
       "[markdown]Was ist **fett**, 3 * 4? {=*ja* ~nein}\n",
       Questions("frage 0101010001\nWas ist fett, 3 * 4?\n+ ja\n- nein\n\n"),
       {}},
      {"table cells apart, rows on their lines",
       "<table><tr><td>Soll</td><td>Haben</td></tr><tr><td>1</td><td>2</td></tr></table>"
       "Was fehlt? {=a ~b}\n",
       Questions("frage 0101010001\nSoll Haben\n1 2\nWas fehlt?\n+ a\n- b\n\n"),
       {}},
      {"<img> of the platform",
       "Was zeigt <img src=\"@@PLUGINFILE@@/a.png\">? {=a ~b}\n",
       {},
       {kPicture}},
      {"a data: URI, however long, is no overlong word",
       "Bild data:image/png;base64," + base64 + " {=a ~b}\n",
       {},
       {kPicture}},
      {"an <iframe> in an answer", "Was? {=<iframe src=\"x\"></iframe> ~b}\n", {}, {kPicture}},
      {"a markdown picture", "[markdown]Was? ![Bild](a.png) {=a ~b}\n", {}, {kPicture}},
  });
}

// Moodle XML alike: partial credit, true/false, pictures, tables, categories.
TEST(ImportRulesTest, MoodleXmlAsTheFileMeansIt) {
  const std::string base64(3000, 'A');
  ExpectRules({
      {"Moodle XML single: full credit alone is right",
       Xml("<question type=\"multichoice\"><questiontext><text>Wer?</text></questiontext>"
           "<single>true</single>"
           "<answer fraction=\"100.0000000\"><text>a</text></answer>"
           "<answer fraction=\"50\"><text>b</text><feedback><text>halb</text></feedback>"
           "</answer><answer fraction=\"0\"><text>c</text></answer></question>\n"),
       Questions("frage 0101010001\nWer?\n+ a\n- b\n- c\n= Zu »b«: halb\n\n"),
       {}},
      {"Moodle XML multiple: a positive fraction is right",
       Xml("<question type=\"multichoice\"><questiontext><text>Wer?</text></questiontext>"
           "<single>false</single>"
           "<answer fraction=\"50\"><text>a</text></answer>"
           "<answer fraction=\"50\"><text>b</text></answer>"
           "<answer fraction=\"0\"><text>c</text></answer></question>\n"),
       Questions("frage 0101010001\nWer?\n+ a\n+ b\n- c\n\n"),
       {}},
      {"Moodle XML true/false, false right, with feedback",
       Xml("<question type=\"truefalse\"><questiontext><text>Flach?</text></questiontext>"
           "<answer fraction=\"0\"><text>true</text><feedback><text>Nein.</text></feedback>"
           "</answer><answer fraction=\"100\"><text>false</text></answer></question>\n"),
       Questions("frage 0101010001\nFlach?\n- richtig\n+ falsch\n= Zu »richtig«: Nein.\n\n"),
       {}},
      {"XML: <img> in the feedback",
       Xml("<question type=\"multichoice\"><questiontext><text>Was?</text></questiontext>"
           "<answer fraction=\"100\"><text>a</text><feedback><text><![CDATA[<img "
           "src=\"data:image/png;base64,AAAA\">]]></text></feedback></answer>"
           "<answer fraction=\"0\"><text>b</text></answer></question>\n"),
       {},
       {"in:3: Fehler: Frage ausgelassen: die Frage enthält ein Bild"}},
      {"XML: Moodle 1.9's <image> and <image_base64>",
       Xml("<question type=\"multichoice\"><questiontext><text>Was?</text></questiontext>"
           "<image>bild.png</image>"
           "<answer fraction=\"100\"><text>a</text></answer>"
           "<answer fraction=\"0\"><text>b</text></answer></question>\n"
           "<question type=\"multichoice\"><questiontext><text>Was?</text></questiontext>"
           "<image_base64>" +
           base64 +
           "</image_base64><answer fraction=\"100\"><text>a</text></answer>"
           "<answer fraction=\"0\"><text>b</text></answer></question>\n"),
       {},
       {"in:3: Fehler: Frage ausgelassen: die Frage enthält ein Bild",
        "in:4: Fehler: Frage ausgelassen: die Frage enthält ein Bild"}},
      {"XML: table cells keep a blank",
       Xml("<question type=\"multichoice\"><questiontext><text><![CDATA[<table><tr><td>A"
           "</td><td>B</td></tr></table>]]></text></questiontext>"
           "<answer fraction=\"100\"><text>a</text></answer>"
           "<answer fraction=\"0\"><text>b</text></answer></question>\n"),
       Questions("frage 0101010001\nA B\n+ a\n- b\n\n"),
       {}},
      {"XML alike",
       Xml("<question type=\"category\"><category><text>$course$/top</text></category>"
           "</question>\n"),
       {},
       {"in:3: Warnung: die Kategorie »$course$/top« ist nur die oberste Ebene der "
        "Lernplattform und nennt keinen Komplex; ihre Fragen werden ausgelassen"}},
  });
}

// German typography from a word processor gets its stand-ins from code page
// 437 and is counted; only a character without one still leaves a question out.
TEST(ImportRulesTest, TypographyIsTransliteratedAndCounted) {
  const Imported imported = Import(
      "„Ware“ – ‚Lager‘ — 5\u00A0€ … • x? {=’ja’ ~nein#«so» ist es}\n\n"
      "Preis in ₽? {=a ~b}\n");
  EXPECT_EQ(imported.said, std::vector<std::string>{
                               "in:3: Fehler: Frage ausgelassen: das Zeichen »₽« (U+20BD) "
                               "gibt es in Codepage 437 nicht"});
  EXPECT_EQ(imported.files.at("fragen/001-01.txt"),
            "frage 0101010001\n\"Ware\" - 'Lager' - 5 EUR ... - x?\n+ 'ja'\n- nein\n"
            "= Zu »nein«: «so» ist es\n\n");
  EXPECT_EQ(imported.notes.transliterated, 12);
}

// What the platform meant, where a reader of today took it otherwise.
TEST(ImportRulesTest, MisreadingsMended) {
  ExpectRules({
      {"-> in the text and the feedback keeps multiple choice",
       "Wohin führt a -> b? {=hierhin ~dorthin#weil c -> d}\n",
       Questions("frage 0101010001\nWohin führt a -> b?\n+ hierhin\n- dorthin\n"
                 "= Zu »dorthin«: weil c -> d\n\n"),
       {}},
      {"a gap before a full stop leaves no blank",
       "Die Firma liefert ab {=Montag ~Sonntag}.\n",
       Questions("frage 0101010001\nDie Firma liefert ab _____.\n+ Montag\n- Sonntag\n\n"),
       {}},
      {"\\n is a line break",
       "Zeile eins\\nZeile zwei {=a ~b}\n",
       Questions("frage 0101010001\nZeile eins\nZeile zwei\n+ a\n- b\n\n"),
       {}},
      {"GIFT with one answer",
       "Nur eine? {~a}\n",
       {},
       {kRefused + "die Frage hat nur eine Antwort"}},
      {"Aiken with one answer",
       "Nur eine?\nA. ja\nANSWER: A\n",
       {},
       {kRefused + "die Frage hat nur eine Antwort"}},
      {"Aiken's A)answer without a blank",
       "Was gilt?\nA)ja\nB)nein\nANSWER: A\n",
       Questions("frage 0101010001\nWas gilt?\n+ ja\n- nein\n\n"),
       {}},
      {"an escaped \\# starts no ####",
       "Raute? {=a ~b\\#####Allgemein.}\n",
       Questions("frage 0101010001\nRaute?\n+ a\n- b#\n= Allgemein.\n\n"),
       {}},
      {"a feedback's line after a weight",
       "Gewicht? {=a ~%50%b\n#Das kostet 5 ₽.}\n",
       Questions("frage 0101010001\nGewicht?\n+ a\n- b\n\n"),
       {"in:2: Warnung: die Rückmeldung zu »b« wird ausgelassen: das Zeichen »₽« (U+20BD) "
        "gibt "
        "es in Codepage 437 nicht"}},
  });
}

// The categories: the platform's own top level is skipped only at the top;
// a deeper path joins the topic's name; a category of the top level alone
// says so.
TEST(ImportRulesTest, CategoriesAsTheTeacherNamedThem) {
  ExpectRules({
      {"top below the first level is the teacher's",
       "$CATEGORY: $course$/top/Recht/top/Thema\n\nGut? {=ja ~nein}\n",
       {{"komplexe.txt", "komplex Recht\nschluessel 01xxxxxxxx\n\n"},
        {"lektionen.txt", "lektion top\nschluessel 0101xxxxxx\nthemen 010101xxxx\n\n"},
        {"themen.txt", "thema Thema\nschluessel 010101xxxx\n\n"}},
       {}},
      {"a name of non-breaking spaces is no name",
       "$CATEGORY: A/\u00A0\u00A0/B\n\nGut? {=ja ~nein}\n\n$CATEGORY: \u00A0\n\nGut? {=ja ~nein}\n",
       {{"lektionen.txt", "lektion B\nschluessel 0101xxxxxx\nthemen 010101xxxx\n\n"}},
       {"in:5: Warnung: die Kategorie hat keinen Namen; ihre Fragen werden ausgelassen",
        "in:7: Fehler: Frage ausgelassen: ihre Kategorie ist unbrauchbar"}},
      {"levels below the topic join its name",
       "$CATEGORY: A/B/C/D/E\n\nGut? {=ja ~nein}\n",
       {{"themen.txt", "thema C / D / E\nschluessel 010101xxxx\n\n"}},
       {}},
      {"the top level alone names no complex",
       "$CATEGORY: $course$/top\n\nGut? {=ja ~nein}\n",
       {},
       {"in:1: Warnung: die Kategorie »$course$/top« ist nur die oberste Ebene der "
        "Lernplattform und nennt keinen Komplex; ihre Fragen werden ausgelassen",
        "in:3: Fehler: Frage ausgelassen: ihre Kategorie ist unbrauchbar"}},
  });
}

// A file that is no UTF-8 is read as Windows-1252, and the summary says so;
// a UTF-8 mark is skipped, UTF-16 read by its mark.
TEST(ImportRulesTest, EveryEncodingATeachersSystemSaves) {
  struct Case {
    const char* what;
    std::string bytes, readAs;
  };
  const std::string question = "Gr\u00f6\u00dfe? {=ja ~nein}\n";
  std::string little = "\xFF\xFE", big = "\xFE\xFF";
  // UTF-16 of the question, each character below U+0100.
  const std::u16string wide = u"Größe? {=ja ~nein}\n";
  for (const char16_t unit : wide) {
    little += {static_cast<char>(unit & 0xFF), static_cast<char>(unit >> 8)};
    big += {static_cast<char>(unit >> 8), static_cast<char>(unit & 0xFF)};
  }
  const Case cases[] = {
      {"UTF-8", question, ""},
      {"UTF-8 with its mark", "\xEF\xBB\xBF" + question, ""},
      {"Windows-1252",
       "Gr\xF6\xDF"
       "e? {=ja ~nein}\n",
       "Windows-1252"},
      {"UTF-16 little-endian", little, "UTF-16"},
      {"UTF-16 big-endian", big, "UTF-16"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Imported imported = Import(c.bytes);
    EXPECT_EQ(imported.said, std::vector<std::string>{});
    EXPECT_EQ(imported.files.at("fragen/001-01.txt"), "frage 0101010001\nGröße?\n+ ja\n- nein\n\n");
    EXPECT_EQ(imported.notes.readAs, c.readAs);
  }
  // Windows-1252's typography comes in as its stand-ins: „ “ and € are 0x84, 0x93, 0x80.
  const Imported ansi = Import("\x84Preis\x93 in \x80? {=ja ~nein}\n");
  EXPECT_EQ(ansi.files.at("fragen/001-01.txt"),
            "frage 0101010001\n\"Preis\" in EUR?\n+ ja\n- nein\n\n");
  EXPECT_EQ(ansi.notes.transliterated, 3);
}

TEST(ImportRulesTest, TheSummarySaysHowTheFileWasRead) {
  std::vector<Problem> problems;
  ImportNotes notes;
  const Course course = ImportQuestions(
      "\x84"
      "Eins\x93? {=ja ~nein}\n\nZwei? {~a}\n",
      "alt.gift", "alt", problems, &notes);
  EXPECT_EQ(ImportSummary(course, problems, notes, "alt.gift"),
            (std::vector<std::string>{
                "alt.gift ist kein gültiges UTF-8 und wurde als Windows-1252 gelesen",
                "1 Fragen übernommen, 1 ausgelassen",
                "2 Zeichen, die Codepage 437 nicht hat, wurden umschrieben (etwa „ “ als \", – als "
                "-, € als EUR)",
            }));
  notes = {};
  EXPECT_EQ(ImportSummary(course, {}, notes, "alt.gift"),
            std::vector<std::string>{"1 Fragen übernommen, 0 ausgelassen"});
}

}  // namespace
}  // namespace drill::bank
