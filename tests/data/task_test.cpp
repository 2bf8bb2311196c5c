// The tasks' own lines, their formulas, their variants and aufgaben.dat.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "data/Task.h"
#include "data/TaskFile.h"
#include "support/Files.h"

namespace drill {
namespace {

Task Parsed(TaskKind kind, const std::vector<std::string>& lines) {
  std::vector<TaskFault> faults;
  const auto task = ParseTask(kind, lines, faults);
  EXPECT_TRUE(task) << (faults.empty() ? "" : faults.front().message);
  return task.value_or(Task{});
}

// The result of a calculation of fixed values, as the trainee types it.
std::string ResultOf(const std::vector<std::string>& lines) {
  const Task task = Parsed(TaskKind::kCalculation, lines);
  if (task.values.empty()) return "(nicht gelesen)";
  const TaskVariant variant = VariantOf(task, {});
  return variant.fault.empty() ? ResultEntry(task, variant) : variant.fault;
}

TEST(TaskFormulaTest, ComputesExactlyAndRoundsEveryHalfCentAwayFromZero) {
  const struct {
    std::vector<std::string> lines;
    const char* result;
  } cases[] = {
      {{"ergebnis 1 / 8", "stellen 2"}, "0,13"},
      {{"ergebnis -1 / 8", "stellen 2"}, "-0,13"},
      {{"ergebnis 1 / 8 - 0,000001", "stellen 2"}, "0,12"},
      {{"ergebnis 0,1 + 0,2", "stellen 2"}, "0,30"},
      // Binary floating point gives 1,00 and 2,67 here.
      {{"ergebnis 1,005 * 1000 / 1000", "stellen 2"}, "1,01"},
      {{"ergebnis 2,675", "stellen 2"}, "2,68"},
      {{"ergebnis 2,5", "stellen 0"}, "3"},
      {{"ergebnis -2,5", "stellen 0"}, "-3"},
      // A derived value is rounded when it is computed, runden() where it stands.
      {{"rechne X = 1 / 3", "ergebnis X * 3", "stellen 2"}, "0,99"},
      {{"ergebnis runden(1 / 3; 4) * 3", "stellen 4"}, "0,9999"},
      {{"ergebnis 1 / 3 * 3", "stellen 2"}, "1,00"},
      {{"ergebnis 2 + 3 * 4", "stellen 0"}, "14"},
      {{"ergebnis (2 + 3) * 4", "stellen 0"}, "20"},
      {{"ergebnis -2 * -3", "stellen 0"}, "6"},
      {{"ergebnis 10 - 4 - 3", "stellen 0"}, "3"},
      {{"ergebnis 100 / 4 / 5", "stellen 0"}, "5"},
      {{"wert K 12500 .. 12500 schritt 100", "wert Z 3,5 .. 3,5 schritt 0,5",
        "ergebnis K * Z / 100 * 90 / 360", "stellen 2"},
       "109,38"},
      // 30/360: the 31st and the last day of February count as the 30th.
      {{"wert A datum 31.01.2027 .. 31.01.2027", "wert B datum 28.02.2027 .. 28.02.2027",
        "ergebnis tage360(A; B)", "stellen 0"},
       "30"},
      {{"wert A datum 01.01.2027 .. 01.01.2027", "wert B datum 31.12.2027 .. 31.12.2027",
        "ergebnis tage360(A; B)", "stellen 0"},
       "359"},
      {{"wert A datum 28.02.2028 .. 28.02.2028", "wert B datum 01.03.2028 .. 01.03.2028",
        "ergebnis tage360(A; B)", "stellen 0"},
       "3"},
      {{"wert A datum 29.02.2028 .. 29.02.2028", "wert B datum 01.03.2028 .. 01.03.2028",
        "ergebnis tage360(A; B)", "stellen 0"},
       "1"},
      {{"wert A datum 15.03.2027 .. 15.03.2027", "wert B datum 15.06.2027 .. 15.06.2027",
        "ergebnis tage360(A; B)", "stellen 0"},
       "90"},
      {{"wert A datum 25.12.2027 .. 25.12.2027", "ergebnis datum A + 14"}, "08.01.2028"},
      {{"wert A datum 01.03.2028 .. 01.03.2028", "ergebnis datum A - 1"}, "29.02.2028"},
      {{"wert A datum 01.01.2027 .. 01.01.2027", "wert B datum 01.03.2027 .. 01.03.2027",
        "ergebnis B - A", "stellen 0"},
       "59"},
      {{"ergebnis 10 / (2 - 2)", "stellen 0"}, "Division durch null (bei Ergebnis)"},
      {{"ergebnis " + std::string(31, '(') + "1" + std::string(31, ')'), "stellen 0"}, "1"},
  };
  for (const auto& c : cases) EXPECT_EQ(ResultOf(c.lines), c.result) << c.lines.front();
}

TEST(TaskFormulaTest, RefusesWhatCannotBeComputedAtItsLine) {
  const struct {
    std::vector<std::string> lines;
    int line;
    const char* fault;
  } cases[] = {
      {{"ergebnis A * 2", "stellen 2"}, 0, "der Wert A ist nicht (vorher) genannt"},
      {{"ergebnis B", "wert B 1 .. 2 schritt 1", "stellen 0"}, 0, "der Wert B ist nicht"},
      {{"ergebnis wurzel(4)", "stellen 2"}, 0, "die Funktion wurzel gibt es nicht"},
      {{"ergebnis (1 + 2", "stellen 2"}, 0, "es fehlt eine schließende Klammer"},
      {{"ergebnis 1 +", "stellen 2"}, 0, "die Formel endet zu früh"},
      {{"wert D datum 01.01.2027 .. 02.01.2027", "ergebnis D * 2", "stellen 0"},
       1,
       "ein Datum wird nicht multipliziert"},
      {{"wert D datum 01.01.2027 .. 02.01.2027", "ergebnis D + 2", "stellen 0"},
       1,
       "die Formel ergibt ein Datum"},
      {{"ergebnis 5"}, 0, "es fehlt \"stellen N\""},
      {{"wert D datum 01.01.2027 .. 02.01.2027", "ergebnis datum D + 1", "stellen 0"},
       2,
       "ein Datum als Ergebnis hat keine"},
      {{"wert A 1 .. 10 schritt 2", "ergebnis A", "stellen 0"}, 0, "nicht genau auf BIS"},
      {{"wert A 1,25 .. 10 schritt 0,5", "ergebnis A", "stellen 0"},
       0,
       "nicht mehr Nachkommastellen"},
      {{"wert A 1 .. 2 schritt 1", "wert A 1 .. 2 schritt 1", "ergebnis A", "stellen 0"},
       1,
       "schon genannt"},
      {{"wert Zins-Satz 1 .. 2 schritt 1", "ergebnis 1", "stellen 0"}, 0, "ein Name besteht"},
      {{"wert A datum 31.04.2027 .. 01.05.2027", "ergebnis 1", "stellen 0"}, 0, "wert NAME datum"},
      {{"zins A", "ergebnis 1", "stellen 0"}, 0, "unbekannte Angabe"},
      {{"stellen 2"}, -1, "kein \"ergebnis FORMEL\""},
      // Nesting as deep as the evaluation's stack, and no deeper.
      {{"ergebnis " + std::string(33, '(') + "1" + std::string(33, ')'), "stellen 0"},
       0,
       "zu verschachtelt"},
      {{"ergebnis " + std::string(20000, '-') + "1", "stellen 0"}, 0, "zu verschachtelt"},
  };
  for (const auto& c : cases) {
    std::vector<TaskFault> faults;
    EXPECT_FALSE(ParseTask(TaskKind::kCalculation, c.lines, faults)) << c.fault;
    ASSERT_FALSE(faults.empty()) << c.fault;
    EXPECT_EQ(faults.front().line, c.line) << c.fault;
    EXPECT_NE(faults.front().message.find(c.fault), std::string::npos) << faults.front().message;
  }
}

TEST(TaskFormulaTest, CheckFindsTheDrawnValuesThatCannotBeComputedOrShown) {
  const auto fault = [](const std::vector<std::string>& lines) {
    return CheckVariants(Parsed(TaskKind::kCalculation, lines), 1000);
  };
  EXPECT_EQ(fault({"wert A 0 .. 5 schritt 1", "ergebnis 10 / A", "stellen 2"}),
            "für A = 0: Division durch null (bei Ergebnis)");
  // Only some draws divide by zero: 1 .. 9 minus 5.
  EXPECT_NE(fault({"wert A 1 .. 9 schritt 1", "ergebnis 10 / (A - 5)", "stellen 2"})
                .find("Division durch null"),
            std::string::npos);
  EXPECT_EQ(fault({"wert A 1 .. 10 schritt 1", "ergebnis 10 / A", "stellen 2"}), "");
  EXPECT_EQ(fault({"wert A datum 01.01.2027 .. 01.01.2027", "ergebnis datum A + 2920000"}),
            "für A = 01.01.2027: ein Datum außerhalb der Jahre 1 bis 9999 (bei Ergebnis)");
  EXPECT_EQ(fault({"wert A datum 01.01.2027 .. 01.01.2027", "ergebnis datum A + 2900000"}), "");
  // 12 characters fit the field, 13 do not.
  EXPECT_EQ(fault({"wert A 999999990 .. 999999999 schritt 1", "ergebnis A + 0,5", "stellen 2"}),
            "");
  EXPECT_EQ(fault({"wert A 9999999990 .. 9999999999 schritt 1", "ergebnis -A", "stellen 1"}),
            "für A = 9.999.999.990: das Ergebnis -9999999990,0 passt nicht in das Eingabefeld "
            "(höchstens 12 Zeichen)");
  // Beyond the arithmetic's whole numbers.
  EXPECT_EQ(fault({"wert A 999990 .. 999999 schritt 1", "ergebnis A * A * A * A", "stellen 2"}),
            "für A = 999.990: die Zahlen werden zu groß (bei Ergebnis)");
}

TEST(TaskVariantTest, AThousandDrawnVariantsStayWithinTheirPlacesAndAreShownAsDrawn) {
  const Task task = Parsed(TaskKind::kCalculation,
                           {"wert Betrag 200 .. 5000 schritt 50", "wert Satz 1 .. 3 schritt 0,5",
                            "rechne Skonto = Betrag * Satz / 100", "ergebnis Betrag - Skonto",
                            "stellen 2", "einheit Euro"});
  EXPECT_EQ(task.unit, "Euro");
  std::set<std::string> amounts;
  for (uint64_t seed = 0; seed < 1000; ++seed) {
    const TaskVariant v = DrawVariant(task, seed);
    ASSERT_EQ(v.fault, "");
    const std::string entry = ResultEntry(task, v);
    ASSERT_LE(entry.size(), static_cast<size_t>(kResultFieldWidth));
    ASSERT_EQ(entry.find(','), entry.size() - 3) << entry;
    ASSERT_TRUE(ResultRight(task, v, entry));
    const Exact betrag = v.values[0], satz = v.values[1];
    ASSERT_GE(betrag.num, 200 * betrag.den);
    ASSERT_LE(betrag.num, 5000 * betrag.den);
    ASSERT_EQ(betrag.den, 1);
    ASSERT_TRUE(satz.den == 1 || satz.den == 2);
    amounts.insert(*ShownValue(task, v, "Betrag"));
  }
  EXPECT_GT(amounts.size(), 80u);                  // drawn, not one value
  const TaskVariant v = VariantOf(task, {96, 4});  // 5000 Euro, 3 %
  EXPECT_EQ(Substituted(task, v, "{Betrag} Euro * {Satz} % = {Skonto}; {Ergebnis} {X}"),
            "5.000 Euro * 3,0 % = 150,00; 4.850,00 {X}");
  EXPECT_TRUE(ResultRight(task, v, "4850"));
  EXPECT_TRUE(ResultRight(task, v, "4850,0"));
  EXPECT_TRUE(ResultRight(task, v, "4850,00"));
  EXPECT_FALSE(ResultRight(task, v, "4850,01"));
  EXPECT_FALSE(ResultRight(task, v, "4.850,00"));
  EXPECT_FALSE(ResultRight(task, v, ""));
  EXPECT_FALSE(ResultRight(task, v, "-4850"));
  EXPECT_EQ(UnknownNames(task, "{Betrag} {Zins} {Ergebnis}"), std::vector<std::string>{"Zins"});
  // A tolerance takes every entry as near as it, and no farther.
  const Task near = Parsed(TaskKind::kCalculation, {"ergebnis 42", "stellen 1", "toleranz 0,5"});
  const TaskVariant fixed = VariantOf(near, {});
  for (const char* entry : {"41,5", "42,5", "42,25", "42"})
    EXPECT_TRUE(ResultRight(near, fixed, entry));
  for (const char* entry : {"41,4", "42,51", "-42"}) EXPECT_FALSE(ResultRight(near, fixed, entry));
}

TEST(TaskVariantTest, MatchingAndOrderingAreShuffledAndTheirDigitsFollow) {
  const Task matching = Parsed(TaskKind::kMatching, {"1 unbeschränkt", "2 beschränkt", "> 1 OHG",
                                                     "> 2 AG", "> 2 GmbH", "> 1 KG-Komplementär"});
  const Task ordering = Parsed(TaskKind::kOrdering,
                               {"> Antrag", "> Zustellung", "> Widerspruchsfrist", "> Bescheid"});
  for (uint64_t seed = 0; seed < 100; ++seed) {
    const TaskVariant m = DrawVariant(matching, seed);
    const std::vector<int> digits = RightDigits(matching, m);
    for (size_t i = 0; i < m.order.size(); ++i) {
      ASSERT_EQ(digits[i], matching.statements[m.order[i]].number);
    }
    const TaskVariant o = DrawVariant(ordering, seed);
    ASSERT_FALSE(std::is_sorted(o.order.begin(), o.order.end()));  // never shown in order
    const std::vector<int> places = RightDigits(ordering, o);
    for (size_t i = 0; i < o.order.size(); ++i) ASSERT_EQ(places[i], o.order[i] + 1);
  }
}

TEST(TaskVariantTest, MatchingAndOrderingFaultsNameTheirLines) {
  const struct {
    TaskKind kind;
    std::vector<std::string> lines;
    int line;
    const char* fault;
  } cases[] = {
      {TaskKind::kMatching,
       {"1 a", "2 b", "> 1 x", "> 4 y", "> 2 z"},
       3,
       "nennt keine Möglichkeit"},
      {TaskKind::kMatching, {"1 a", "2 b", "> 1 x", "> 2 y"}, -1, "2 Aussagen (3 bis 6)"},
      {TaskKind::kMatching, {"1 a", "1 b", "> 1 x", "> 1 y", "> 1 z"}, 1, "gibt es schon"},
      {TaskKind::kMatching, {"6 a", "2 b", "> 6 x", "> 2 y", "> 2 z"}, 0, "1 bis 5"},
      {TaskKind::kMatching, {"1 a", "2 b", "> x", "> 2 y", "> 2 z"}, 2, "> N TEXT"},
      {TaskKind::kMatching,
       {"1 a", "2 b", "> 1 " + std::string(61, 'x'), "> 2 y", "> 2 z"},
       2,
       "61 Zeichen lang (höchstens 60)"},
      {TaskKind::kOrdering, {"> a", "> b", "> c", "> d", "> e", "> f", "> g"}, -1, "7 Schritte"},
      {TaskKind::kOrdering, {"> a", "b", "> c"}, 1, "> TEXT"},
  };
  for (const auto& c : cases) {
    std::vector<TaskFault> faults;
    EXPECT_FALSE(ParseTask(c.kind, c.lines, faults)) << c.fault;
    ASSERT_FALSE(faults.empty()) << c.fault;
    EXPECT_EQ(faults.front().line, c.line) << c.fault;
    EXPECT_NE(faults.front().message.find(c.fault), std::string::npos) << faults.front().message;
  }
}

TEST(TaskFileTest, TheFileIsReadBackAndRefusedForAnotherBank) {
  const std::vector<StoredTask> tasks = {
      {2,
       "0101010002",
       TaskKind::kCalculation,
       {"wert A 1 .. 2 schritt 1", "ergebnis A", "stellen 0"}},
      {5, "0101010005", TaskKind::kOrdering, {"> a", "> b", "> c"}}};
  const std::string bytes = TaskFileBytes(tasks, 5);
  EXPECT_EQ(bytes,
            "DRILL-AUFGABEN 1 5\r\n2 0101010002 rechnen 3\r\nwert A 1 .. 2 schritt 1\r\n"
            "ergebnis A\r\nstellen 0\r\n5 0101010005 reihenfolge 3\r\n> a\r\n> b\r\n> c\r\n");
  std::string reason;
  const auto read = ParseTaskFile(bytes, 5, &reason);
  ASSERT_TRUE(read) << reason;
  ASSERT_EQ(read->size(), 2u);
  EXPECT_EQ((*read)[1].lines, tasks[1].lines);
  EXPECT_EQ((*read)[1].kind, TaskKind::kOrdering);
  EXPECT_FALSE(ParseTaskFile(bytes, 6, &reason));
  EXPECT_EQ(reason, "sie gehört zu einer Fragendatei mit 5 Fragen, frage.asc hat 6");
  // A task beyond the bank, lines cut short, a head without its kind.
  EXPECT_FALSE(ParseTaskFile(TaskFileBytes(tasks, 4), 4, &reason));
  EXPECT_FALSE(ParseTaskFile(bytes.substr(0, bytes.size() - 5), 5, &reason));
  EXPECT_FALSE(ParseTaskFile("DRILL-AUFGABEN 1 5\r\n2 0101010002 3\r\n", 5, &reason));
  EXPECT_TRUE(ParseTaskFile("DRILL-AUFGABEN 1 5\r\n", 5, &reason));
}

}  // namespace
}  // namespace drill
