// drill-bank import: GIFT and Aiken files into a course source folder, what
// does not fit a record reported at its line and left out.
#include <gtest/gtest.h>

#include <filesystem>

#include "Course.h"
#include "Files.h"
#include "Html.h"
#include "Import.h"
#include "MoodleXml.h"
#include "support/Files.h"

namespace drill::bank {
namespace {

namespace fs = std::filesystem;
using test::ReadFileBytes;
using test::TempDir;

const fs::path kImport = fs::path(DRILL_FIXTURES) / "import";

struct Imported {
  Course course;
  std::vector<std::string> said;  // every problem as the tool prints it
};

Imported Import(const std::string& text, const std::string& name = "fragen") {
  std::vector<Problem> problems;
  Imported result{ImportQuestions(text, "in.gift", name, problems), {}};
  for (const Problem& p : problems) result.said.push_back(Describe(p));
  return result;
}

Imported ImportFile(const std::string& file) {
  std::vector<Problem> problems;
  const std::string text = ReadFileBytes(kImport / file).value();
  Imported result{ImportQuestions(text, file, "Import", problems), {}};
  for (const Problem& p : problems) result.said.push_back(Describe(p));
  return result;
}

// The source folder the import writes, file by file.
std::map<std::string, std::string> Written(const Course& course, const TempDir& dir) {
  const fs::path out = dir.File("kurs");
  std::string error;
  EXPECT_TRUE(WriteImportedCourse(course, out, &error)) << error;
  std::map<std::string, std::string> files;
  for (const auto& item : fs::recursive_directory_iterator(out)) {
    if (item.is_regular_file()) {
      files[fs::relative(item.path(), out).generic_string()] = ReadFileBytes(item.path()).value();
    }
  }
  return files;
}

TEST(ImportTest, GiftBecomesCourseSource) {
  const Imported imported = ImportFile("fragen.gift");
  EXPECT_EQ(imported.said, std::vector<std::string>{});
  TempDir dir;
  const auto files = Written(imported.course, dir);
  const std::map<std::string, std::string> expected = {
      {"fragen/001-01.txt",
       "frage 0101010001\n"
       "Wie kommt ein Kaufvertrag zustande?\n"
       "+ Durch zwei übereinstimmende Willenserklärungen, Antrag und Annahme.\n"
       "- Durch die Zahlung des Kaufpreises.\n"
       "- Durch die Übergabe der Ware.\n"
       "= Zu »Durch zwei übereinstimmende...«: Richtig\n"
       "\n"
       "frage 0101010002\n"
       "Was gilt für Angebote: {fest}, ~frei~, = und #?\n"
       "+ Ein Angebot ohne Klausel bindet den Anbieter.\n"
       "+ Die Klausel »freibleibend« hebt die Bindung auf.\n"
       "- Ein Angebot bindet nie.\n"
       "= Ein Angebot bindet den Anbieter (§ 145 BGB); eine Klausel wie\n"
       "= »freibleibend« oder »ohne Obligo« schließt die Bindung aus.\n"
       "= Zu »Ein Angebot bindet nie.«: Doch: ohne Klausel bindet es (§ 145\n"
       "= BGB).\n"
       "\n"
       "frage 0101020001\n"
       "Der Verkäufer liefert die bestellte Ware nicht zum vereinbarten Termin,\n"
       "obwohl der Käufer ihn mehrfach erinnert und ihm eine angemessene Nachfrist\n"
       "gesetzt hat. Welches Recht hat der Käufer nun?\n"
       "+ Er kann vom Vertrag zurücktreten und Schadensersatz statt der Leistung\n"
       "  verlangen, wenn der Verkäufer die Verzögerung zu vertreten hat.\n"
       "- Keines.\n"
       "\n"
       "frage 0101020002\n"
       "Die Ware muss beim _____ abgeholt werden.\n"
       "+ Verkäufer\n"
       "- Käufer\n"
       "\n"
       "frage 0101020003\n"
       "Die Erde ist rund.\n"
       "+ richtig\n"
       "- falsch\n"
       "\n"},
      {"komplexe.txt", "komplex Handelsrecht\nschluessel 01xxxxxxxx\n\n"},
      {"kurs.txt", "Kurs: Import\nFassung: 1\n"},
      {"lektionen.txt",
       "lektion Der Kaufvertrag\nschluessel 0101xxxxxx\nthemen 010101xxxx 010102xxxx\n\n"},
      {"themen.txt",
       "thema Zustandekommen\nschluessel 010101xxxx\n\nthema Störungen\nschluessel "
       "010102xxxx\n\n"},
  };
  EXPECT_EQ(files, expected);
}

TEST(ImportTest, MoodleXmlBecomesCourseSource) {
  const Imported imported = ImportFile("fragen.xml");
  const std::string left = "fragen.xml:";
  EXPECT_EQ(imported.said,
            (std::vector<std::string>{
                left + "69: Fehler: Frage ausgelassen: die Frage enthält ein Bild",
                left + "76: Fehler: Frage ausgelassen: die Frage enthält ein Bild",
                left + "84: Fehler: Frage ausgelassen: 6 Antworten, höchstens 5",
                left + "98: Fehler: Frage ausgelassen: eine Frage vom Typ »shortanswer« passt "
                       "nicht in den Kurs",
            }));
  TempDir dir;
  const auto files = Written(imported.course, dir);
  const std::map<std::string, std::string> expected = {
      {"fragen/001-01.txt",
       "frage 0101010001\n"
       "Wie kommt ein Kaufvertrag zustande?\n"
       "+ Durch zwei übereinstimmende Willenserklärungen.\n"
       "- Durch die Zahlung des Kaufpreises.\n"
       "- Durch die Übergabe der Ware.\n"
       "= Antrag und Annahme: zwei übereinstimmende Willenserklärungen (§§ 145\n"
       "= ff. BGB).\n"
       "= Zahlung und Übergabe erfüllen den Vertrag erst.\n"
       "\n"
       "frage 0101010002\n"
       "Ein Lieferant schreibt: \"freibleibend\"?\n"
       "+ ja\n"
       "+ nein\n"
       "\n"
       "frage 0101010003\n"
       "Ein Angebot & eine Anfrage:\n"
       "Was gilt?\n"
       "Mehrere Antworten sind richtig.\n"
       "+ Ein Angebot ohne Klausel bindet den Anbieter.\n"
       "+ Die Klausel »freibleibend« hebt die Bindung auf.\n"
       "- Eine Anfrage bindet den Anfragenden.\n"
       "= Zu »Ein Angebot ohne Klausel...«: § 145 BGB.\n"
       "= Zu »Eine Anfrage bindet den...«: Nein: eine Anfrage bindet nie.\n"
       "\n"
       "frage 0101020001\n"
       "Die Erde ist rund.\n"
       "+ richtig\n"
       "- falsch\n"
       "\n"
       "frage 0101020002\n"
       "Was kostet die Lieferung in EUR?\n"
       "+ nichts\n"
       "- viel\n"
       "\n"
       "frage 0101020003\n"
       "Der Verkäufer liefert nicht. Was kann der Käufer tun?\n"
       "+ Zurücktreten.\n"
       "- Nichts.\n"
       "= Nach einer Nachfrist: Rücktritt (§ 323 BGB)\n"
       "= und Schadensersatz (§ 281 BGB).\n"
       "\n"},
      {"komplexe.txt", "komplex Handelsrecht\nschluessel 01xxxxxxxx\n\n"},
      {"kurs.txt", "Kurs: Import\nFassung: 1\n"},
      {"lektionen.txt",
       "lektion Der Kaufvertrag\nschluessel 0101xxxxxx\nthemen 010101xxxx 010102xxxx\n\n"},
      {"themen.txt",
       "thema Zustandekommen\nschluessel 010101xxxx\n\nthema Störungen\nschluessel "
       "010102xxxx\n\n"},
  };
  EXPECT_EQ(files, expected);
}

// A file that is not XML, or not a quiz, is named at its line; nothing comes in.
TEST(ImportTest, MoodleXmlThatIsBrokenIsNamedAtItsLine) {
  struct Case {
    const char* what;
    std::string text, said;
  };
  const Case cases[] = {
      {"an element not closed",
       "<?xml version=\"1.0\"?>\n<quiz>\n<question type=\"multichoice\">\n</quiz>\n",
       "in.gift:4: Fehler: kein gültiges XML: ein schließendes Tag passt nicht zum öffnenden"},
      {"no quiz", "<?xml version=\"1.0\"?>\n\n<questions/>\n",
       "in.gift:3: Fehler: keine Moodle-XML-Datei: das Element <quiz> fehlt"},
  };
  for (const Case& c : cases) {
    const Imported imported = Import(c.text);
    EXPECT_EQ(imported.said, std::vector<std::string>{c.said}) << c.what;
    EXPECT_TRUE(imported.course.questions.empty()) << c.what;
  }
}

// HTML as the plain text of the course: tags dropped, the blocks and <br> as
// one line break, table cells apart by a blank, blanks collapsed, entities
// decoded, pictures noticed (a tag's name in full, a data: URI).
TEST(ImportTest, HtmlBecomesPlainText) {
  struct Case {
    std::string html, text;
    bool image;
  };
  const Case cases[] = {
      {"<p>Eins</p><p>Zwei</p>", "Eins\nZwei", false},
      {"  Ein\n   Satz  <br>  neu <br/><br />", "Ein Satz\nneu", false},
      {"<b>fett</b> und <i>kursiv</i>", "fett und kursiv", false},
      {"&auml;&Ouml;&szlig; &amp; &lt;b&gt; &#228;&#xFC; &sect;&nbsp;1", "äÖß & <b> äü § 1", false},
      {"&unbekannt; &amp &#0;", "&unbekannt; &amp &#0;", false},
      {"a<!-- <p>versteckt</p> -->b<script>x<y</script>c", "abc", false},
      {"<ul><li>eins</li><li>zwei</li></ul>", "eins\nzwei", false},
      {"Bild: <img src=\"@@PLUGINFILE@@/a.png\">", "Bild:", true},
      {"Tren&shy;nung", "Trennung", false},
      {"<table><tr><td>A</td><td>B</td></tr><tr><th>C</th><td>D</td></tr></table>", "A B\nC D",
       false},
      {"a < b und c > d, 1<2", "a < b und c > d, 1<2", false},
      {"Tab&#9;und&#10;Zeile", "Tab und Zeile", false},
      {"halb&#xD83D;", "halb\uFFFD", false},
      {"<iframe src=\"x\"></iframe>Film", "Film", true},
      {"<IMG SRC=x>", "", true},
      {"<imgx>kein Bild</imgx>", "kein Bild", false},
      {"<a href=\"data:image/png;base64,AAAA\">Bild</a>", "Bild", true},
      {"Stammdaten: text/plain", "Stammdaten: text/plain", false},
  };
  for (const Case& c : cases) {
    bool image = false;
    EXPECT_EQ(PlainText(c.html, &image), c.text) << c.html;
    EXPECT_EQ(image, c.image) << c.html;
  }
}

TEST(ImportTest, AikenBecomesCourseSource) {
  const Imported imported = ImportFile("fragen.aiken");
  EXPECT_EQ(imported.said,
            (std::vector<std::string>{
                "fragen.aiken:13: Fehler: Frage ausgelassen: die Zeile ANSWER: fehlt",
            }));
  TempDir dir;
  const auto files = Written(imported.course, dir);
  EXPECT_EQ(files.at("fragen/001-01.txt"),
            "frage 0101010001\n"
            "Was ist ein Skonto?\n"
            "+ Ein Preisnachlass für schnelle Zahlung\n"
            "- Ein Zuschlag für späte Zahlung\n"
            "- Eine Steuer\n"
            "\n"
            "frage 0101010002\n"
            "Welche Zahlungsarten sind bargeldlos?\n"
            "+ Überweisung\n"
            "+ Lastschrift\n"
            "- Barzahlung\n"
            "\n");
  EXPECT_EQ(files.at("lektionen.txt"),
            "lektion Import\nschluessel 0101xxxxxx\nthemen 010101xxxx\n\n");
}

// import → check → build → dump gives back every imported question unchanged.
TEST(ImportTest, RoundTripThroughBuildAndDump) {
  for (const char* file : {"fragen.gift", "fragen.aiken", "fragen.xml"}) {
    const Imported imported = ImportFile(file);
    TempDir dir;
    Written(imported.course, dir);
    std::vector<Problem> problems;
    const Course source = ReadSource(dir.File("kurs"), problems);
    const auto found = CheckCourse(source);
    problems.insert(problems.end(), found.begin(), found.end());
    EXPECT_FALSE(HasErrors(problems)) << file << ": " << Describe(problems.front());
    std::string error;
    ASSERT_TRUE(BuildDataFolder(source, dir.File("daten"), &error)) << error;
    const Course dumped = ReadDataFolder(dir.File("daten"), problems);
    ASSERT_EQ(dumped.questions.size(), imported.course.questions.size()) << file;
    for (size_t i = 0; i < dumped.questions.size(); ++i) {
      const SourceQuestion &a = imported.course.questions[i], &b = dumped.questions[i];
      EXPECT_EQ(b.code, a.code) << file;
      EXPECT_EQ(b.text, a.text) << file;
      EXPECT_EQ(b.explanation, a.explanation) << file;
      ASSERT_EQ(b.answers.size(), a.answers.size()) << file;
      for (size_t k = 0; k < a.answers.size(); ++k) {
        EXPECT_EQ(b.answers[k].right, a.answers[k].right) << file;
        EXPECT_EQ(b.answers[k].lines, a.answers[k].lines) << file;
      }
    }
  }
}

std::string Words(int count, const std::string& word) {
  std::string text;
  for (int i = 0; i < count; ++i) text += (i ? " " : "") + word;
  return text;
}

// Every question the course cannot hold is named at its line and left out;
// the one after it still comes in.
TEST(ImportTest, RefusesWhatDoesNotFitAtItsLine) {
  struct Case {
    std::string question, said;
  };
  const std::vector<Case> cases = {
      {"Wie viel? {#3.12345}", "das Ergebnis hat mehr als 4 Nachkommastellen"},
      {"Wie viel? {#3:-1}", "eine Toleranz unter null"},
      {"Wie viel? {#drei}", "»drei« ist keine Zahl, wie der Kurs sie schreibt"},
      {"Ordne zu. {=a -> 1 =b -> 2}", "die Zuordnung hat 2 Aussagen (3 bis 6)"},
      {"Ordne zu. {=a -> 1 =b -> 2 =c -> 3 =d -> 1 =e -> 2 =f -> 3 =g -> 1}",
       "die Zuordnung hat 7 Aussagen (3 bis 6)"},
      {"Ordne zu. {=a -> 1 =b -> 2 =c -> 3 =d -> 4 =e -> 5 = -> 6}",
       "6 Möglichkeiten, höchstens 5"},
      {"Schreibe einen Aufsatz. {}", "eine Freitextfrage passt nicht in den Kurs"},
      {"Hauptstadt? {=Berlin =berlin}", "eine Kurzantwortfrage (nur Antworten mit =)"},
      {"Keine richtig? {~a ~b}", "keine Antwort ist richtig"},
      {"Sechs? {=a ~b ~c ~d ~e ~f}", "6 Antworten, höchstens 5"},
      {Words(160, "Wort") + "? {=a ~b}", "der Fragetext braucht 11 Zeilen, höchstens 10"},
      {"Lang? {=" + Words(75, "Wort") + " ~b}", "eine Antwort braucht 6 Zeilen, höchstens 5"},
      {"Zeilen? {=" + Words(45, "Wort") + " ~" + Words(45, "Wort") + " ~" + Words(45, "Wort") + "}",
       "die Antworten brauchen mit den Leerzeilen 14 Zeilen, der Bildschirm hat 11"},
      {"Wort? {=" + std::string(76, 'x') + " ~b}",
       "das Wort »" + std::string(76, 'x') + "« ist länger als eine Zeile"},
      // A word after the first line lands on a continuation line of 70.
      {"Wort? {=" + Words(15, "abcd") + " " + std::string(71, 'x') + " ~b}",
       "das Wort »" + std::string(71, 'x') + "« ist länger als eine Zeile"},
      {"Preis in ₽ ? {=a ~b}", "das Zeichen »₽« (U+20BD) gibt es in Codepage 437 nicht"},
      {"Steuer\x02zeichen? {=a ~b}", "ein Steuerzeichen (U+0002) steht im Text"},
      {"Leer? {=\u00A0 ~b}", "eine Antwort ist leer"},
      {"Ohne Klammern", "keine Antworten in { }"},
      {"Offen {=a ~b", "die Antworten enden nicht mit }"},
  };
  for (const Case& c : cases) {
    const Imported imported = Import("// Kopf\n\n" + c.question + "\n\nGut? {=ja ~nein}\n");
    EXPECT_EQ(imported.said,
              std::vector<std::string>{"in.gift:3: Fehler: Frage ausgelassen: " + c.said})
        << c.question;
    ASSERT_EQ(imported.course.questions.size(), 1u) << c.question;
    EXPECT_EQ(imported.course.questions[0].text, std::vector<std::string>{"Gut?"});
  }
}

// GIFT's general feedback (####) is the explanation, each answer's feedback (#)
// follows as "Zu »answer«: feedback"; what does not fit the panel's eight
// lines of 70, or is not in code page 437, is left out with a warning at its line.
TEST(ImportTest, FeedbackBecomesTheExplanationWhereItFits) {
  struct Case {
    const char* what;
    std::string question;
    std::vector<std::string> explanation, said;
  };
  const std::string line70 = Words(14, "abcd");  // 14 × 4 + 13 blanks = 69
  const std::vector<Case> cases = {
      {"general only", "Frage? {=ja ~nein ####Weil es so ist.}", {"Weil es so ist."}, {}},
      {"general over two lines, escapes",
       "Frage? {\n=ja\n~nein\n####Weil es \\{so\\} ist,\nund das \\= gilt.\n}",
       {"Weil es {so} ist, und das = gilt."},
       {}},
      {"answer feedback in order after the general",
       "Frage? {=ja#Genau. ~nein#Leider nicht. ~vielleicht ####Allgemein.}",
       {"Allgemein.", "Zu »ja«: Genau.", "Zu »nein«: Leider nicht."},
       {}},
      {"a long answer named by its start",
       "Frage? {=Eine sehr lange Antwort mit vielen Wörtern#Stimmt. ~nein}",
       {"Zu »Eine sehr lange Antwort mit...«: Stimmt."},
       {}},
      {"general of 8 full lines, then no room",
       "Frage? {=ja#Genau. ~nein\n####" + Words(8, line70) + "}",
       std::vector<std::string>(8, line70),
       {"in.gift:3: Warnung: die Rückmeldung zu »ja« wird ausgelassen: sie braucht 1 Zeilen, "
        "die Erläuterung hat noch 0"}},
      {"general of 9 lines",
       "Frage? {=ja#Genau.\n~nein\n####" + Words(9, line70) + "}",
       {"Zu »ja«: Genau."},
       {"in.gift:5: Warnung: die allgemeine Rückmeldung wird ausgelassen: sie braucht 9 Zeilen, "
        "die Erläuterung hat 8"}},
      {"a character outside code page 437",
       "Frage? {\n=ja\n~nein#Das kostet 5 ₽.\n}",
       {},
       {"in.gift:5: Warnung: die Rückmeldung zu »nein« wird ausgelassen: das Zeichen »₽« "
        "(U+20BD) gibt es in Codepage 437 nicht"}},
  };
  for (const Case& c : cases) {
    const Imported imported = Import("// Kopf\n\n" + c.question + "\n");
    EXPECT_EQ(imported.said, c.said) << c.what;
    ASSERT_EQ(imported.course.questions.size(), 1u) << c.what;
    EXPECT_EQ(imported.course.questions[0].explanation, c.explanation) << c.what;
  }
}

// Lines are filled to exactly 75 characters (an answer's continuation to 70),
// counted in characters, so umlauts take one place like any letter.
TEST(ImportTest, WrapsAtWordsToTheRecordsWidths) {
  const std::string line75 = Words(15, "Äpfe");  // 15 × 4 + 14 blanks = 74
  const Imported imported =
      Import(line75 + "ü x? {=" + Words(14, "abcd") + " " + Words(15, "wxyz") + " ~b}");
  ASSERT_EQ(imported.course.questions.size(), 1u);
  const SourceQuestion& q = imported.course.questions[0];
  EXPECT_EQ(q.text, (std::vector<std::string>{line75 + "ü", "x?"}));
  EXPECT_EQ(
      q.answers[0].lines,
      (std::vector<std::string>{Words(14, "abcd") + " " + Words(1, "wxyz"), Words(14, "wxyz")}));
}

// The course format's limits hold: 1200 questions, 41 lessons, 301 topics;
// what is left out is named at its line, and check passes on the rest.
TEST(ImportTest, KeepsTheLimitsOfTheCourse) {
  struct Case {
    const char* what;
    int categories, questionsEach;
    size_t questions, lessons;
    std::string said;  // the problem at the first question left out
  };
  const Case cases[] = {
      {"1201 questions", 1, 1201, 1200, 1, "der Kurs hat schon 1200 Fragen"},
      {"45 categories", 45, 1, 41, 41, "der Kurs hat schon 41 Lektionen"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string text;
    for (int k = 0; k < c.categories; ++k) {
      text += "$CATEGORY: K" + std::to_string(k) + "\n\n";
      for (int q = 0; q < c.questionsEach; ++q) text += "Gut? {=ja ~nein}\n\n";
    }
    const Imported imported = Import(text);
    EXPECT_EQ(imported.course.questions.size(), c.questions);
    EXPECT_EQ(imported.course.lessons.size(), c.lessons);
    ASSERT_FALSE(imported.said.empty());
    EXPECT_NE(imported.said[0].find("Frage ausgelassen: " + c.said), std::string::npos)
        << imported.said[0];
    EXPECT_FALSE(HasErrors(CheckCourse(imported.course)));
  }
}

// CR alone ends a line too (old Mac editors), as do LF and CR LF.
TEST(ImportTest, EveryKindOfLineEndSeparatesTheQuestions) {
  for (const std::string end : {"\r", "\n", "\r\n"}) {
    const Imported imported = Import("Eins? {=ja ~nein}" + end + end + "Zwei? {=ja ~nein}" + end);
    ASSERT_EQ(imported.course.questions.size(), 2u);
    EXPECT_EQ(imported.course.questions[1].text, std::vector<std::string>{"Zwei?"});
    EXPECT_EQ(imported.course.questions[1].place.line, 3);
  }
}

TEST(ImportTest, AWriteErrorNamesTheFolderTheUserGave) {
  TempDir dir;
  const fs::path out = dir.File("kurs");
  // A folder where the file of the lessons goes makes its write fail.
  Course course = Import("Gut? {=ja ~nein}").course;
  const fs::path blocked = dir.File("kurs.tmp");
  fs::create_directories(blocked / "lektionen.txt.tmp");
  std::string error;
  // The temporary folder is made anew, so the write is blocked inside the fill.
  EXPECT_FALSE(WriteSource(course, blocked, &error, out));
  EXPECT_EQ(error.find("kurs.tmp"), std::string::npos) << error;
  EXPECT_NE(error.find((out / "lektionen.txt").string()), std::string::npos) << error;
}

TEST(ImportTest, RefusesAFolderThatHoldsFiles) {
  TempDir dir;
  test::WriteFileBytes(dir.File("alt.txt"), "x");
  std::string error;
  EXPECT_FALSE(WriteImportedCourse(Import("Gut? {=ja ~nein}").course, dir.Path(), &error));
  EXPECT_NE(error.find("ist nicht leer"), std::string::npos) << error;
  EXPECT_EQ(ReadFileBytes(dir.File("alt.txt")), "x");
}

}  // namespace
}  // namespace drill::bank

namespace drill::bank {
namespace {

TEST(ImportTest, MoodleXmlTasksBecomeTheCoursesTasks) {
  const Imported imported = ImportFile("aufgaben.xml");
  EXPECT_EQ(
      imported.said,
      (std::vector<std::string>{
          "aufgaben.xml:20: Fehler: Frage ausgelassen: die Formel »sqrt({a})« hat die "
          "Funktion »sqrt«, die der Kurs nicht kennt",
          "aufgaben.xml:43: Fehler: Frage ausgelassen: die Zuordnung hat 7 Aussagen (3 bis 6)",
      }));
  TempDir dir;
  const auto files = Written(imported.course, dir);
  EXPECT_EQ(files.at("fragen/001-01.txt"),
            "rechnen 0101010001\n"
            "Wie viel Euro Skonto sind 2 % von 1.250 Euro?\n"
            "ergebnis 25\n"
            "stellen 0\n"
            "toleranz 0,01\n"
            "einheit Euro\n"
            "= 1.250 * 2 / 100 = 25\n"
            "\n"
            "rechnen 0101010002\n"
            "Wie viel Zinsen bringen {K} Euro zu {p} % in einem Jahr?\n"
            "wert K 1000 .. 5000 schritt 1\n"
            "wert p 1,5 .. 4,5 schritt 0,1\n"
            "ergebnis K * p / 100\n"
            "stellen 2\n"
            "\n"
            "zuordnung 0101010003\n"
            "Wie haften die Gesellschafter?\n"
            "1 unbeschränkt\n"
            "2 mit der Einlage\n"
            "3 gar nicht\n"
            "> 1 OHG\n"
            "> 2 AG\n"
            "> 2 GmbH\n"
            "\n"
            "reihenfolge 0101010004\n"
            "Ordnen Sie das Mahnverfahren.\n"
            "> Antrag auf Mahnbescheid\n"
            "> Zustellung des Mahnbescheids\n"
            "> Vollstreckungsbescheid\n"
            "\n");
  // What comes in passes check: every variant computed, every name known.
  std::vector<Problem> problems;
  const Course course = ReadSource(dir.File("kurs"), problems);
  for (const Problem& p : CheckCourse(course, 2027)) {
    if (p.error) ADD_FAILURE() << Describe(p);
  }
}

TEST(ImportTaskTest, GiftNumericalAndMatchingBecomeTheCoursesTasks) {
  const Imported imported = Import(
      "Wie viel? {#42}\n\n"
      "Wie genau? {#42.5:0.5}\n\n"
      "Welcher Bereich? {#40..45}\n\n"
      "Welche zählt? {#=%50%41 =42:0.1#genau}\n\n"
      "Ordne zu. {=OHG -> unbeschränkt =AG -> mit der Einlage =GmbH -> mit der Einlage = -> gar "
      "nicht####Die Haftung.}\n");
  EXPECT_EQ(imported.said, std::vector<std::string>{});
  std::vector<std::vector<std::string>> lines;
  for (const SourceQuestion& q : imported.course.questions) lines.push_back(q.taskLines);
  const std::vector<std::vector<std::string>> expected = {
      {"ergebnis 42", "stellen 0"},
      {"ergebnis 42,5", "stellen 1", "toleranz 0,5"},
      {"ergebnis 42,5", "stellen 1", "toleranz 2,5"},
      {"ergebnis 42", "stellen 0", "toleranz 0,1"},
      {"1 unbeschränkt", "2 mit der Einlage", "3 gar nicht", "> 1 OHG", "> 2 AG", "> 2 GmbH"},
  };
  EXPECT_EQ(lines, expected);
  ASSERT_EQ(imported.course.questions.size(), 5u);
  EXPECT_EQ(imported.course.questions[4].kind, "zuordnung");
  EXPECT_EQ(imported.course.questions[4].explanation, std::vector<std::string>{"Die Haftung."});
}

}  // namespace
}  // namespace drill::bank
