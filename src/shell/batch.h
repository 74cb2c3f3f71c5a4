// The command-line modes that start no window, one file each (shell/batch_<mode>.cpp),
// run by the command line's table (shell/command_line.h) with the words it read.
// Each prints its results to `out`, one `name: value` per line; a failure is one line
// on `err` ("zvk --info: clip.avi: not found") and leaves every file as it was.
// Each returns the exit status: 0 done, 1 failed.
#pragma once

#include "shell/command_line.h"

#include <ostream>

namespace zvk {

// --info VIDEO: frames (exact count), width, height (as stored), display_aspect (four
// decimals), rotation (degrees clockwise), fps (1 / mean frame duration, four
// decimals), frame_duration_min, frame_duration_max (seconds, six decimals), codec,
// then, when the file carries our parameter chunk, the values the program loads
// from it: saved_fps, saved_scale, saved_mass1, saved_mass2, saved_inertia1,
// saved_inertia2, saved_min_frame, saved_max_frame, saved_step.
int run_info(const CommandLine& line, std::ostream& out, std::ostream& err);

// --set-params VIDEO: --fps F (above 0), --scale PX_PER_M (above 0), --mass1 M (above
// 0), --mass2 M, --inertia1 I, --inertia2 I (0 or more), --min-frame N, --max-frame N
// (whole numbers, min <= max <= the last frame, min leaving one step before the
// last frame), --step N (whole, 1 or more). The values not named come from the
// chunk already in the file, else from its older parameter file, else the defaults
// with the whole video as the range. --origin X,Y is refused: the chunk has no
// place for the origin (the data file keeps it). Writes only into the containers
// the Save dialog writes (AVI, MPEG, MP4, MOV) and prints the saved_ lines read
// back from the file.
int run_set_params(const CommandLine& line, std::ostream& out, std::ostream& err);

// --track VIDEO --at X,Y [--from FRAME] [--set 1|2] --out DATAFILE: X,Y are pixels of
// the picture as shown (0,0 its top-left corner), on frame FROM (default the minimum
// frame). The tracker follows the object through the analysed frames by the saved
// frame step and writes DATAFILE with the video's saved parameters (the program's
// defaults where it has none) and a mark of data set 1 (or 2) at every point found,
// in metres as a click at that place of the whole picture in the video window would
// store them (origin 0, 0). Prints `points: N`, `marked: M` and, when tracking
// stopped early, `stopped: ` with the reason naming the frame; the marks before it
// are written all the same. A bad option, a video that cannot be read, a point
// outside the picture or a FROM outside the analysed frames write nothing.
int run_track(const CommandLine& line, std::ostream& out, std::ostream& err);

// --analyze DATAFILE --option N [--plots P,...] [--directions D|D1,D2] [--y-vertical]
// [--relative 1-2|2-1] [--gravity G] [--csv OUT]: reads the data file, makes the
// wizard's choices (plots by name as --help lists them; the default is every box the
// option offers; a plot the option does not offer is refused), runs the completeness
// check, the pass, the graph set and the data table as the graph screens do, and
// writes the table (data_table_csv) to OUT through a temporary file, or as
// tab-separated text to `out`. A missing, unreadable, damaged or cut data file, a bad
// option or a missing point writes nothing. Notes of the pass (points left out, no
// spring amplitude) go to `err` after the table.
int run_analyze(const CommandLine& line, std::ostream& out, std::ostream& err);

// --import PROJECT --out DATAFILE [--masses NAME1,NAME2]: a Tracker project (.trk, or
// a .trz unpacked into a new folder of the cache) as our data file. The project's video
// is found inside the project's folder (files/project_open) and its picture size places
// the marks on their video pixels. Data sets 1 and 2 are the first two point masses,
// or those named (one name: data set 1 only). Prints `video: PATH`, `points: N`,
// `marked1: N`, `marked2: N`, then one `note: ` line for each thing the project holds
// that was not carried over. A damaged or unsupported project, an unknown name or a
// video that cannot be read write nothing. The video stays as it was.
int run_import(const CommandLine& line, std::ostream& out, std::ostream& err);

// --export-trk DATAFILE --video VIDEO --out PROJECT.trk: the data file read against the
// video (its frame range must fit), the rate from its times (else the video's saved
// rate, else 30), written as a Tracker project with the video's path relative to the
// project's folder. Prints `points: N`.
int run_export_trk(const CommandLine& line, std::ostream& out, std::ostream& err);

// --export-video VIDEO --data DATAFILE [--model MODEL] --out OUT.mp4: every frame of
// the data file's analysed range at the video's own size, shape and frame times, with
// the marks up to each frame, their trail, the origin mark, a scale bar and the time
// stamp drawn in; H.264 in MP4, no sound. One progress line on `err`. The file is
// written whole or not at all (a full disk, an output that is an input: nothing).
// Prints `frames: N`.
int run_export_video(const CommandLine& line, std::ostream& out, std::ostream& err);

// --strobe VIDEO --data DATAFILE --out OUT.png [--every N]: the stroboscopic picture of
// the marked objects (every N-th point, default 1) over the median of the analysed
// frames, with their marks drawn; PNG, or JPEG when OUT ends in .jpg or .jpeg. Prints
// `width: W` and `height: H`.
int run_strobe(const CommandLine& line, std::ostream& out, std::ostream& err);

}  // namespace zvk
