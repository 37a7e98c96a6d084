/*
 * Provides the line-per-record form of the trace and the pieces both forms share: the factory that
 * chooses between that form and the timeline, lookup of a record's numeric field, the single
 * output routine every line goes through, and JSON string quoting. LinesWriter ignores End and
 * Finish, so stretches leave no trace of their own in that form.
 */
#include "platform/trace_writer.h"

#include "platform/trace_timeline.h"

namespace platform::detail {
namespace {

// One JSON object a line: {"t":US,"thread":...,"call":...,FIELDS}. Stretches
// of time have no lines of their own.
class LinesWriter : public TraceWriter {
 public:
  using TraceWriter::TraceWriter;

  void Write(const TraceRecord& r) override {
    std::string text = "{\"t\":" + std::to_string(r.us) + ",\"thread\":";
    AppendQuoted(text, r.thread);
    text += ",\"call\":";
    AppendQuoted(text, r.call);
    text += r.members;
    text += '}';
    Put(text);
  }
  void End(std::uint64_t, std::string_view, std::string_view) override {}
  void Finish(std::uint64_t) override {}
};

template <typename Target>
std::unique_ptr<TraceWriter> Make(TraceForm form, Target& target) {
  if (form == TraceForm::Timeline) return std::make_unique<TimelineWriter>(target);
  return std::make_unique<LinesWriter>(target);
}

}  // namespace

long long TraceRecord::Number(std::string_view key, long long otherwise) const {
  for (const TraceNumber& n : numbers) {
    // A linear search; if a key appears more than once, the first value added wins.
    if (key == n.key) return n.value;
  }
  return otherwise;
}

void TraceWriter::Put(std::string_view text) {
  if (out_ == nullptr) return;
  *out_ << text << '\n';
  out_->flush();
}

std::unique_ptr<TraceWriter> MakeTraceWriter(TraceForm form, std::ostream& out) {
  return Make(form, out);
}

void AppendQuoted(std::string& out, std::string_view text) {
  out += '"';
  for (char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      static const char kHex[] = "0123456789abcdef";
      out += "\\u00";
      out += kHex[(c >> 4) & 15];
      out += kHex[c & 15];
    } else {
      out += c;
    }
  }
  out += '"';
}

}  // namespace platform::detail
