/*
 * One AppSignals object for the process, built on first call.
 */
#include "core/app_signals.h"

namespace zvk {

AppSignals& app_signals() {
  static AppSignals signals_;
  return signals_;
}

}  // namespace zvk
