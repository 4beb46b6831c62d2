#pragma once
// Collects the records of every BaseLib logger in this process.

#include <memory>
#include <string>
#include <vector>

#include <spdlog/sinks/ringbuffer_sink.h>

#include "BaseLib/Logging.h"

namespace TestSupport {

inline std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> RecordingSink() {
  static const auto sink = [] {
    auto created = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(256);
    created->set_pattern("%n|%l|%v");
    Korva::Log::AddSink(created);
    return created;
  }();
  return sink;
}

// Records logged since the last call, as "logger|level|message".
inline std::vector<std::string> TakeRecords() {
  auto records = RecordingSink()->last_formatted();
  RecordingSink()->flush();
  static std::size_t seen = 0;
  // The ring buffer keeps everything; answer only what is new.
  std::vector<std::string> fresh(records.begin() + static_cast<std::ptrdiff_t>(std::min(seen, records.size())), records.end());
  seen = records.size();
  for (auto& line : fresh)
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  return fresh;
}

}  // namespace TestSupport
