/*
 * Holds the single ScreenRequests object, built on first use.
 */
#include "core/screen_requests.h"

namespace zvk {

ScreenRequests& screen_requests() {
  static ScreenRequests requests;
  return requests;
}

}  // namespace zvk
