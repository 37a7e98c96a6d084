/*
 * Turns trace records into a Chrome trace-event JSON document, written one event at a time. Start
 * opens the object and names the process. Track gives each thread name a tid and writes its
 * thread_name metadata on first sight. Write picks a complete, begin or instant event for each
 * record, End closes begin events, and Finish closes whatever is still open, then closes the array
 * and object. Every event but the last goes through Event, which adds a trailing comma, while
 * Finish's closing instant goes through Put so the array ends without one.
 */
#include "platform/trace_timeline.h"

#include <algorithm>
#include <charconv>

namespace platform::detail {
namespace {

constexpr int kPid = 1;
constexpr std::string_view kPayment = "Work";

std::string Common(std::uint64_t us, int tid) {
  return "\"ts\":" + std::to_string(us) + ",\"pid\":" + std::to_string(kPid) +
         ",\"tid\":" + std::to_string(tid);
}

std::string Args(std::string_view members) {
  // Record members each begin with a comma, so dropping the first one turns ,"a":1,"b":2 into a
  // valid object body.
  if (!members.empty() && members.front() == ',') members.remove_prefix(1);
  return "\"args\":{" + std::string(members) + '}';
}

std::string Name(std::string_view name, const char* category) {
  std::string text = "\"name\":";
  AppendQuoted(text, name);
  return text + ",\"cat\":\"" + category + '"';
}

const char* CategoryOf(const TraceRecord& r) {
  // The order of checks matters: a "Work" record is "work" even on the display thread, and a
  // message is "message" whatever its thread.
  if (r.call == kPayment) return "work";
  if (r.call == "msg") return "message";
  if (r.thread == "display") return "display";
  return "call";
}

}  // namespace

int TimelineTid(std::string_view thread, int others) {
  if (thread == "main") return kMainTid;
  if (thread == "wave") return kWaveTid;
  if (thread == "display") return kDisplayTid;
  int made = 0;
  if (thread.size() > 1 && thread.front() == 't') {
    const char* end = thread.data() + thread.size();
    auto [ptr, ec] = std::from_chars(thread.data() + 1, end, made);
    // Accepts only "t" followed by digits that form a positive number below kWaveTid: "t3" gives
    // 4, while "t", "t0", "tx" or "t999" (1 + 999 = 1000) fall through to the other range.
    if (ec == std::errc() && ptr == end && made > 0 && kMainTid + made < kWaveTid) {
      return kMainTid + made;
    }
  }
  // others is the count of tracks already in this range, so the first unknown name gets 2000 and
  // the next gets 2001.
  return kOtherTids + others;
}

TimelineWriter::TimelineWriter(std::ostream& out) : TraceWriter(out) {
  Start();
}

void TimelineWriter::Start() {
  Put("{\"displayTimeUnit\":\"ms\",\"traceEvents\":[");
  Event("{\"name\":\"process_name\",\"ph\":\"M\"," + Common(0, 0) +
        ",\"args\":{\"name\":\"handheld\"}}");
}

int TimelineWriter::Track(std::string_view thread) {
  if (auto it = tids_.find(thread); it != tids_.end()) return it->second;
  // Counting the entries already in the other range gives the next free tid there; entries are
  // never removed from tids_, so the count only grows.
  const auto others = std::count_if(tids_.begin(), tids_.end(),
                                    [](const auto& entry) { return entry.second >= kOtherTids; });
  const int tid = TimelineTid(thread, static_cast<int>(others));
  tids_.emplace(std::string(thread), tid);
  std::string name;
  AppendQuoted(name, thread);
  Event("{\"name\":\"thread_name\",\"ph\":\"M\"," + Common(0, tid) + ",\"args\":{\"name\":" + name +
        "}}");
  return tid;
}

void TimelineWriter::Write(const TraceRecord& r) {
  const int tid = Track(r.thread);
  const std::string head = '{' + Name(r.call, CategoryOf(r)) + ',';
  // A Work record with a non-negative "us" number becomes a complete slice lasting paid
  // microseconds from r.us; without that number it falls to the begin or instant cases.
  if (const long long paid = r.Number("us", -1); r.call == kPayment && paid >= 0) {
    Event(head + "\"ph\":\"X\"," + Common(r.us, tid) + ",\"dur\":" + std::to_string(paid) + ',' +
          Args(r.members) + '}');
  } else if (!r.opens.empty()) {
    // The key is pushed as its B event is written, keeping open_ in step with the emitted events
    // for End and Finish.
    open_[tid].emplace_back(r.opens);
    Event(head + "\"ph\":\"B\"," + Common(r.us, tid) + ',' + Args(r.members) + '}');
  } else {
    Event(head + "\"ph\":\"i\",\"s\":\"t\"," + Common(r.us, tid) + ',' + Args(r.members) + '}');
  }
}

void TimelineWriter::EndEvent(std::uint64_t us, int tid) {
  Event("{\"ph\":\"E\"," + Common(us, tid) + '}');
}

void TimelineWriter::End(std::uint64_t us, std::string_view thread, std::string_view key) {
  const int tid = Track(thread);
  std::vector<std::string>& open = open_[tid];
  // Searches from the innermost stretch outward: with [a, b, c] open, ending b writes two E events
  // (for c and b) and leaves [a]; a key that is not found writes nothing.
  const auto found = std::find(open.rbegin(), open.rend(), key);
  if (found == open.rend()) return;
  const auto ending = static_cast<std::size_t>(found - open.rbegin()) + 1;
  for (std::size_t i = 0; i < ending; ++i) EndEvent(us, tid);
  open.resize(open.size() - ending);
}

void TimelineWriter::Finish(std::uint64_t us) {
  for (auto& [tid, open] : open_) {
    // Each still-open begin event gets a matching end at the device's final time.
    for (std::size_t i = 0; i < open.size(); ++i) EndEvent(us, tid);
    open.clear();
  }
  // The last event, without a comma after it, marks the device's end.
  Put("{" + Name("end", "device") + ",\"ph\":\"i\",\"s\":\"g\"," + Common(us, kMainTid) +
      ",\"args\":{}}");
  Put("]}");
}

}  // namespace platform::detail
