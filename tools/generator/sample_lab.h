// The sample lab shipped with the program: an index, a contents page, a cover picture
// and, for each generated experiment, a lab document with its figure and its video
// (parameters stored inside, so it opens ready to mark).
#pragma once

#include <string>

namespace zvk::testgen {

// Writes the lab into `dir`; the videos are written again only when the generator
// changed. False with a message in *error on failure.
bool write_sample_lab(const std::string& dir, std::string* error);

}  // namespace zvk::testgen
