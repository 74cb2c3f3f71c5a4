/*
 * One AppHooks for the process, made on first use; reset empties it.
 */
#include "core/app_hooks.h"

namespace zvk {

AppHooks& app_hooks() {
  static AppHooks hooks;
  return hooks;
}

void reset_app_hooks() { app_hooks() = AppHooks{}; }

}  // namespace zvk
