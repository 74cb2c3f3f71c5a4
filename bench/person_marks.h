// The marks a person placed in another video-analysis program's XML project (.trk):
// every point-mass track with its name and, per frame index, the mark in video pixels
// (origin at the top left, y down). Only what the real-footage benchmark needs.
#pragma once

#include "marking/tracker.h"

#include <QString>

#include <map>
#include <string>
#include <vector>

namespace zvk::bench {

struct PersonTrack {
  std::string name;
  std::map<int, PixelPoint> marks;  // frame index -> mark
};

// The point-mass tracks of the project at `path`, in file order; empty when it cannot
// be read or holds none. `why` (optional) tells a read error.
std::vector<PersonTrack> read_person_tracks(const QString& path, std::string* why = nullptr);

}  // namespace zvk::bench
