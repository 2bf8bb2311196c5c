// Speed of drill-bank import on a full course of 1200 questions, as Moodle XML
// and as GIFT in its HTML format.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "Course.h"
#include "Import.h"

namespace drill::bank {
namespace {

// 1200 multiple-choice questions in 12 categories, as Moodle exports them:
// HTML in CDATA with entities, five answers with feedback, a general feedback.
std::string MoodleQuiz() {
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<quiz>\n";
  for (int n = 0; n < 1200; ++n) {
    if (n % 100 == 0) {
      xml += "<question type=\"category\"><category><text>$course$/top/Komplex " +
             std::to_string(n / 400) + "/Lektion " + std::to_string(n / 200) + "/Thema " +
             std::to_string(n / 100) + "</text></category></question>\n";
    }
    xml += "<question type=\"multichoice\"><name><text>Frage " + std::to_string(n) +
           "</text></name>\n<questiontext format=\"html\"><text><![CDATA[<p>Welche Aussagen "
           "&uuml;ber den <b>Kaufvertrag</b> nach &sect; 433 BGB treffen zu, wenn der "
           "Verk&auml;ufer die Ware versp&auml;tet liefert?</p>]]></text></questiontext>\n"
           "<generalfeedback format=\"html\"><text><![CDATA[<p>Der Verk&auml;ufer schuldet "
           "die &Uuml;bergabe und das Eigentum (&sect; 433 Abs. 1 BGB).</p><p>Der K&auml;ufer "
           "schuldet den Kaufpreis.</p>]]></text></generalfeedback>\n<single>false</single>\n";
    for (int a = 0; a < 5; ++a) {
      xml += "<answer fraction=\"" + std::string(a < 2 ? "50" : "0") +
             "\" format=\"html\"><text><![CDATA[<p>Antwort " + std::to_string(a) +
             " mit einem l&auml;ngeren Text</p>]]></text><feedback format=\"html\"><text>" +
             (a == 0 ? "Richtig." : "") + "</text></feedback></answer>\n";
    }
    xml += "</question>\n";
  }
  return xml + "</quiz>\n";
}

// Goal: ≤ 100 ms for 1200 questions.
void BM_ImportMoodleXml(benchmark::State& state) {
  const std::string xml = MoodleQuiz();
  for (auto _ : state) {
    std::vector<Problem> problems;
    const Course course = ImportQuestions(xml, "kurs.xml", "kurs", problems);
    if (course.questions.size() != 1200 || !problems.empty()) state.SkipWithError("not imported");
    benchmark::DoNotOptimize(course.questions.data());
  }
  state.SetLabel(std::to_string(xml.size() / 1024) + " KiB");
}
BENCHMARK(BM_ImportMoodleXml)->Unit(benchmark::kMillisecond);

// The same course as the platform exports it in GIFT: [html] texts with tags,
// attributes and entities, escapes, weights of partial credit, feedback, the
// typography of a word processor, and a true/false question in every ten.
std::string GiftQuiz() {
  std::string gift;
  for (int n = 0; n < 1200; ++n) {
    if (n % 100 == 0) {
      gift += "$CATEGORY: $course$/top/Komplex " + std::to_string(n / 400) + "/Lektion " +
              std::to_string(n / 200) + "/Thema " + std::to_string(n / 100) + "\n\n";
    }
    gift += "// question: " + std::to_string(n) + "  name: Frage " + std::to_string(n) + "\n";
    gift += "::Frage " + std::to_string(n) +
            "::[html]<p dir\\=\"ltr\" style\\=\"text-align\\: "
            "left;\">Welche Aussage &uuml;ber den <b>Kaufvertrag</b> nach &sect; 433 BGB trifft "
            "zu, wenn der Verk&auml;ufer die Ware &bdquo;versp&auml;tet&ldquo; liefert?</p>";
    if (n % 10 == 9) {
      gift += "{TRUE#Leider nein.#Genau so.####<p>Der K&auml;ufer schuldet den Kaufpreis.</p>}\n\n";
      continue;
    }
    gift += "{\n";
    for (int a = 0; a < 5; ++a) {
      gift += std::string(a == 0   ? "\t="
                          : a == 1 ? "\t~%50%"
                                   : "\t~") +
              "<p>Antwort " + std::to_string(a) + " mit einem l&auml;ngeren Text – etwa 5 €</p>" +
              (a == 0 ? "#<p>Richtig.</p>" : "") + "\n";
    }
    gift +=
        "\t####<p>Der Verk&auml;ufer schuldet die &Uuml;bergabe und das Eigentum (&sect; 433 "
        "Abs. 1 BGB).</p><p>Der K&auml;ufer schuldet den Kaufpreis.</p>\n}\n\n";
  }
  return gift;
}

// Goal: ≤ 100 ms for 1200 questions.
void BM_ImportGiftHtml(benchmark::State& state) {
  const std::string gift = GiftQuiz();
  for (auto _ : state) {
    std::vector<Problem> problems;
    const Course course = ImportQuestions(gift, "kurs.gift", "kurs", problems);
    if (course.questions.size() != 1200 || !problems.empty()) state.SkipWithError("not imported");
    benchmark::DoNotOptimize(course.questions.data());
  }
  state.SetLabel(std::to_string(gift.size() / 1024) + " KiB");
}
BENCHMARK(BM_ImportGiftHtml)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace drill::bank
