// Which grey image of a colour frame the tracker reads.
#pragma once

namespace zvk {

// The luma, or one of the two colour differences (blue minus luma, red minus luma):
// those are 128 where the frame is grey, and a red object is bright in red_difference
// whatever its brightness.
enum class GreyChannel { luma, blue_difference, red_difference };

}  // namespace zvk
