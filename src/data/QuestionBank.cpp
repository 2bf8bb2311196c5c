#include "data/QuestionBank.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

namespace drill {
namespace {

using Record = QuestionRecord;

void ClearQuestion(QuestionBank& bank) {
  bank.CurrentIndexCode.assign(Record::kIndexCodeWidth, ' ');
  for (int line = 1; line <= Record::kTextLines; ++line) {
    bank.QuestionLines[line].assign(Record::kLineWidth, ' ');
  }
  for (int slot = 1; slot <= Record::kAnswerSlots; ++slot) {
    for (int line = 1; line <= Record::kAnswerLines; ++line) {
      bank.AnswerLines[slot][line].assign(Record::AnswerLineWidth(line), ' ');
    }
  }
}

std::string Field(const Record& record, int offset, int width) {
  return std::string(record.bytes.data() + offset, static_cast<size_t>(width));
}

void PutField(Record& record, int offset, int width, const std::string& text) {
  for (int i = 0; i < width; ++i) {
    record.bytes[offset + i] = i < static_cast<int>(text.size()) ? text[i] : ' ';
  }
}

// Where record `number` (from 1) begins in frage.asc.
std::int64_t RecordOffset(int number) {
  return std::int64_t{number - 1} * Record::kSize;
}

// Opens the bank for every read, as no handle is kept between loads.
bool ReadRecord(const QuestionBank& bank, int number, Record& record) {
  const PieceFile file(BankPath(bank));
  return file.ReadAt(RecordOffset(number), record.bytes.data(), Record::kSize) == Record::kSize;
}

}  // namespace

std::string BankPath(const QuestionBank& bank) {
  return bank.DataPath + kBankFileName;
}

std::string IndexPath(const QuestionBank& bank) {
  return bank.DataPath + kIndexFileName;
}

BankSize CountQuestions(QuestionBank& bank) {
  bank.QuestionCount = 0;
  BankSize size;
  // Opened for reading only, so a missing bank is not created.
  const PieceFile file(BankPath(bank));
  if (!file.Open()) return size;
  size.readable = true;
  size.records = static_cast<long>(file.Length() / Record::kSize);
  bank.QuestionCount =
      static_cast<int>(std::clamp(size.records - 1, 0L, long{QuestionBank::kMaxQuestions}));
  return size;
}

bool LoadQuestion(QuestionBank& bank, int number) {
  bank.AnswerMarks.fill(0);
  Record record;
  if (number < 1 || number > bank.QuestionCount || !ReadRecord(bank, number, record)) {
    ClearQuestion(bank);
    return false;
  }
  QuestionFields fields = DecodeRecord(record);
  bank.CurrentIndexCode = std::move(fields.IndexCode);
  bank.QuestionLines = std::move(fields.Lines);
  bank.AnswerLines = std::move(fields.Answers);
  return true;
}

QuestionFields DecodeRecord(const QuestionRecord& record) {
  QuestionFields fields;
  fields.IndexCode = Field(record, Record::kIndexCodeOffset, Record::kIndexCodeWidth);
  for (int line = 1; line <= Record::kTextLines; ++line) {
    fields.Lines[line] = Field(record, Record::TextLineOffset(line), Record::kLineWidth);
  }
  for (int slot = 1; slot <= Record::kAnswerSlots; ++slot) {
    for (int line = 1; line <= Record::kAnswerLines; ++line) {
      fields.Answers[slot][line] =
          Field(record, Record::AnswerLineOffset(slot, line), Record::AnswerLineWidth(line));
    }
  }
  return fields;
}

QuestionRecord EncodeRecord(const QuestionFields& fields) {
  Record record;
  // The two reserved bytes are never read; a line end keeps the file readable.
  record.bytes[0] = '\r';
  record.bytes[1] = '\n';
  PutField(record, Record::kIndexCodeOffset, Record::kIndexCodeWidth, fields.IndexCode);
  for (int line = 1; line <= Record::kTextLines; ++line) {
    PutField(record, Record::TextLineOffset(line), Record::kLineWidth, fields.Lines[line]);
  }
  for (int slot = 1; slot <= Record::kAnswerSlots; ++slot) {
    for (int line = 1; line <= Record::kAnswerLines; ++line) {
      PutField(record, Record::AnswerLineOffset(slot, line), Record::AnswerLineWidth(line),
               fields.Answers[slot][line]);
    }
  }
  return record;
}

namespace {

std::string NoLongerReadable(const QuestionBank& bank, int number) {
  return "die Frage " + std::to_string(number) + " ist in " + BankPath(bank) +
         " nicht mehr zu lesen";
}

// The index codes of the bank's questions, read front to back through one
// handle in batches of records: the file is read once and at most its first
// questions' 3 MB are read at all, through a buffer of 64 KB that stays in
// the cache instead of a copy of the whole file.
std::optional<std::string> ReadIndexCodes(const QuestionBank& bank, std::string& index) {
  constexpr int kBatch = 24;  // records a read
  const PieceFile file(BankPath(bank));
  std::vector<char> batch(static_cast<size_t>(kBatch) * Record::kSize);
  for (int first = 1; first <= bank.QuestionCount; first += kBatch) {
    const int count = std::min(kBatch, bank.QuestionCount - first + 1);
    const size_t got =
        file.ReadAt(RecordOffset(first), batch.data(), static_cast<size_t>(count) * Record::kSize);
    const int whole = static_cast<int>(got / Record::kSize);
    for (int r = 0; r < whole; ++r) {
      index.append(batch.data() + static_cast<size_t>(r) * Record::kSize + Record::kIndexCodeOffset,
                   Record::kIndexCodeWidth);
      index += "\r\n";
    }
    // A bank that shrank since it was counted gives no index rather than blank lines.
    if (whole < count) return NoLongerReadable(bank, first + whole);
  }
  return std::nullopt;
}

}  // namespace

IndexWrite WriteIndex(QuestionBank& bank, const FileSystem& files) {
  std::string index;
  index.reserve(static_cast<size_t>(std::max(bank.QuestionCount, 0)) *
                (Record::kIndexCodeWidth + 2));
  std::optional<std::string> failure = ReadIndexCodes(bank, index);
  if (bank.QuestionCount <= 0) failure.reset();
  if (failure) return {*failure};
  if (const WriteResult result = WriteWholeFile(IndexPath(bank), index, files); !result) {
    return {result.Reason()};
  }
  return {};
}

}  // namespace drill
