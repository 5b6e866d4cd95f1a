#pragma once

#include <initializer_list>
#include <utility>

#include "nerivant/common/attribute_value.h"
#include "nerivant/common/key_value_iterable.h"
#include "nerivant/common/key_value_iterable_view.h"
#include "nerivant/logs/log_record.h"
#include "nerivant/logs/severity.h"
#include "nerivant/nostd/string_view.h"
#include "nerivant/nostd/unique_ptr.h"

namespace nerivant::inline v1::logs
{
// Creates and emits the log records of one instrumentation scope. Safe to
// use from any thread; emitting never fails visibly.
//
// A class overriding EmitLogRecord(unique_ptr&&) should add
// `using logs::Logger::EmitLogRecord;` to keep the convenience forms visible
// on its own type.
class Logger
{
public:
  using AttributeList =
      std::initializer_list<std::pair<nostd::string_view, common::AttributeValue>>;

  virtual ~Logger() = default;

  virtual nostd::string_view GetName() const noexcept = 0;

  // A blank record to fill and hand back to EmitLogRecord. Null when this
  // logger records nothing; EmitLogRecord accepts that null.
  virtual nostd::unique_ptr<LogRecord> CreateLogRecord() noexcept = 0;

  // Takes a record made by this logger's CreateLogRecord and sends it on.
  virtual void EmitLogRecord(nostd::unique_ptr<LogRecord> &&record) noexcept = 0;

  // False when a record of this severity would certainly be dropped, so that
  // callers can skip building it. True does not promise it is kept.
  virtual bool Enabled(Severity severity) const noexcept = 0;

  // One-call forms: create, fill and emit a record, skipping all work when
  // the severity is not enabled.
  void EmitLogRecord(Severity severity, const common::AttributeValue &body) noexcept
  {
    Emit(severity, body, nullptr);
  }
  void EmitLogRecord(Severity severity,
                     const common::AttributeValue &body,
                     const common::KeyValueIterable &attributes) noexcept
  {
    Emit(severity, body, &attributes);
  }
  void EmitLogRecord(Severity severity,
                     const common::AttributeValue &body,
                     AttributeList attributes) noexcept
  {
    const common::KeyValueIterableView<AttributeList> view{attributes};
    Emit(severity, body, &view);
  }

private:
  void Emit(Severity severity,
            const common::AttributeValue &body,
            const common::KeyValueIterable *attributes) noexcept
  {
    if (!Enabled(severity))
    {
      return;
    }
    nostd::unique_ptr<LogRecord> record = CreateLogRecord();
    if (!record)
    {
      return;
    }
    record->SetSeverity(severity);
    record->SetBody(body);
    if (attributes != nullptr)
    {
      attributes->ForEachKeyValue(
          [&record](nostd::string_view key, common::AttributeValue value)
          {
            record->SetAttribute(key, value);
            return true;
          });
    }
    EmitLogRecord(std::move(record));
  }
};
}  // namespace nerivant::inline v1::logs
