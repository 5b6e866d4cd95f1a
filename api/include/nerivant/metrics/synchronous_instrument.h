#pragma once

namespace nerivant::inline v1::metrics
{
// Base of the instruments that record a measurement at the moment of the
// call. Instruments are identities handed out by a Meter: not copyable.
class SynchronousInstrument
{
public:
  SynchronousInstrument()                                         = default;
  SynchronousInstrument(const SynchronousInstrument &)            = delete;
  SynchronousInstrument &operator=(const SynchronousInstrument &) = delete;
  virtual ~SynchronousInstrument()                                = default;
};
}  // namespace nerivant::inline v1::metrics
