// Following one marked object from frame to frame: a template cut around the first
// mark, searched for in a window predicted from the last positions, scored by
// normalised cross-correlation and refined to a fraction of a pixel. Pure: grey
// frames in, frame-pixel positions out; no window is involved.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zvk {

// A grey frame someone else owns: one byte a pixel, rows `stride` bytes apart.
struct GreyView {
  const std::uint8_t* pixels = nullptr;
  int width = 0;
  int height = 0;
  std::ptrdiff_t stride = 0;
};

// Frame pixels: (0, 0) is the top-left corner, x to the right, y down; pixel (i, j)
// covers [i, i+1) x [j, j+1), so its centre is (i + 0.5, j + 0.5).
struct PixelPoint {
  double x = 0;
  double y = 0;
};

struct TrackerSettings {
  // Half the side of the square template, pixels; 0 picks min(width, height) / 24,
  // at least 8.
  int template_radius = 0;
  // Pixels searched on each side of the predicted position; 0 picks the template
  // radius (at least 8). The first two steps, without a speed yet, search twice and
  // three times as far.
  int search_margin = 0;
  // A best match scoring below this is no match: tracking stops there.
  double stop_score = 0.6;
  // A place at least the object's radius away from the best that scores within this
  // much of it makes the match ambiguous: tracking stops there.
  double unique_margin = 0.04;
  // The template cut at the start must still match the object this well where it is
  // found: below, the mark may have slid off the point first marked (the object turned
  // or changed shape), and tracking stops there.
  double anchor_score = 0.85;
  // ... and fit best within this many pixels of where the match puts the object: the
  // first look fitting best further off means the mark has slid from the point first
  // marked, and tracking stops there.
  double anchor_shift = 2;
  // The first look turned about the marked point and fitting within this much of the
  // unturned one at another place: the point may have turned there, tracking stops
  // (going on from marks before, within `unique_margin`).
  double turn_margin = 0.15;
  // A lookalike seen beside the object in the frame before (another peak of the match)
  // that matched within this much of how well the best place matches now may have
  // gone there: the best must then lie clearly nearer where the object was expected
  // than where that lookalike would be, or tracking stops there.
  double alike_margin = 0.25;
  // The template is cut afresh when the object's looks have changed (the template in
  // use matched below `stale_score`) and only from a match still at least as good as
  // `refresh_score`: a template that still fits is kept, so that the small error of
  // each cut does not add up from frame to frame.
  double refresh_score = 0.75;
  // What a new mark shows, looked for in the frame before, must be found within this
  // many pixels of the last mark; further off, the mark may lie on another part that
  // looks as the marked one did, and tracking stops there.
  double back_error = 2;
  double stale_score = 0.9;
  // Going on from marks before (check_before): the point clicked, looked for in the
  // frame of the last of them, may fit best elsewhere (alike objects side by side,
  // blurred differently from frame to frame) as long as it fits at that mark within
  // this much of its best.
  double before_margin = 0.15;
};

// Columns x .. x + width - 1 and rows y .. y + height - 1 of a frame; may reach past
// its edges.
struct PixelRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

enum class TrackStatus {
  found,      // `at` is the object's position
  lost,       // nothing in the search window scored `stop_score` or better
  outside,    // the predicted position left the picture
  ambiguous,  // another place, away from the best, matches about as well
  off_course, // the best match lies far from where the motion so far leads
  changed,    // the object no longer looks as where it was first marked
  unlike_before,  // the point clicked does not move as the marks before it (check_before)
};

// What a candidate mark rests on; a mark is written only when all three are good.
struct TrackResult {
  TrackStatus status = TrackStatus::lost;
  PixelPoint at;            // valid when found
  double score = 0;         // the best normalised correlation, -1..1
  double runner_up = -1;    // the best score away from the best place (-1: none)
  double off_course = 0;    // distance from the predicted position over the distance allowed
  double first_score = -1;  // how well the object still looks as where it was first marked
  double back_error = -1;   // pixels between the last mark and where the new one leads back to
};

class Tracker {
 public:
  explicit Tracker(TrackerSettings settings = {});
  ~Tracker();
  Tracker(Tracker&&) noexcept;
  Tracker& operator=(Tracker&&) noexcept;

  // Starts from `at`, or from the centre of the round object under it where `at` lies
  // within a pixel or so of that centre, or within half its radius on an object with
  // nothing of its own under the click (a click meant for it), cutting the template
  // there (clipped at the frame's edges). The start is path()[0]. False, and the
  // tracker stays unstarted, when `at` lies outside the frame or the frame is smaller
  // than 8 x 8 pixels. `before`: the object's marks on the frames just before this one,
  // oldest first, one step of the run apart (a run going on after a stop, from the
  // marks already there); the first steps then predict from the motion they show as
  // any later step does, instead of searching wide around the start, and the point is
  // taken not to have been flung round since the frame before (only a small turn is
  // looked for, and it must fit within `unique_margin` of the unturned look, as a
  // rival must, to stop the run). Used only where they lead to `at` within 4 pixels
  // and a quarter of their last step; at most the last four; they are not part of
  // path(). The last of them is kept for check_before in any case.
  bool start(const GreyView& frame, PixelPoint at, const std::vector<PixelPoint>& before = {});
  // After a start with marks before: whether they and the point clicked are one
  // point as the picture moves. What the start shows is looked for in `previous` (the
  // frame of the last of those marks) and what that mark shows in this frame. found
  // where either leads within a click's care of the other mark, or fits there within
  // `before_margin` of its best, or is not found at all; unlike_before where both
  // clearly lead elsewhere: the point clicked is another than the one marked before,
  // or a point going round on a turning object whose turning the picture does not
  // show (a spot on the rim of a spinning cup), and marks from it would not go on
  // from the marks before. found also without marks before.
  TrackStatus check_before(const GreyView& previous) const;
  // Finds the object in the next frame of the run (frames equally spaced in time).
  // After a result other than found the tracker stays where it was.
  TrackResult next(const GreyView& frame);

  // The part of the next frame that next() may read: a frame made only there (the
  // rest left as it was) tracks exactly as the whole frame. Empty when not started.
  PixelRect next_reach() const;

  bool started() const;
  // Positions so far: the start point, then one per found frame.
  const std::vector<PixelPoint>& path() const;
  int template_radius() const;

 private:
  struct Impl;
  Impl* d_;
};

// Where constant acceleration puts the next point: a parabola through the last three
// (3 p[n-1] - 3 p[n-2] + p[n-3]), or fitted by least squares to the last five when
// there are that many, so that the scatter of single marks is not tripled; with two
// points constant speed, with one the point itself. `points` must not be empty.
PixelPoint predict_next(const std::vector<PixelPoint>& points);

// The peak of a 3 x 3 block of scores around its centre (which must be the largest),
// as an offset of at most half a pixel each way: a Gaussian through the three values
// along each axis where all are above 0, else a parabola. A flat direction gives 0.
PixelPoint subpixel_peak(const float block[3][3]);

// The centre of a round object (a disk, or the streak a moving disk leaves) near
// `guess`: along rays from the guess, where the grey level crosses half way from the
// object's inner level to the level just outside it; a circle fitted to those
// crossings, rays that disagree with it (another edge close by, a rod or bar against
// the rim) left out, and again from the new centre. Background beside the object
// does not pull the centre as it pulls a template. `radius` is the object's radius,
// pixels (at least 2). Nullopt when too few rays see an edge (no round object there,
// or one the same grey as its surroundings).
struct RimFit {
  PixelPoint centre;
  double radius = 0;    // the fitted circle's
  double residual = 0;  // RMS distance of the kept crossings from it, pixels
  int rays = 0;         // rays kept
};
std::optional<RimFit> fit_rim(const GreyView& frame, PixelPoint guess, double radius);

// Of several grey images of one frame (its luma first, then colour differences), the
// one in which the object under `at` stands out most from what is just around it: its
// index. The first is kept unless another shows the object with clearly more contrast
// (a red ball on a grey of its own brightness). 0 also when `channels` is empty.
std::size_t pick_channel(const std::vector<GreyView>& channels, PixelPoint at);

// The centre of the object under `at` in `frame`: the grey levels that stand out from
// a ring around it weighed to their centroid, moved there and again until it stays.
// Clicks anywhere within about the object's radius of its centre give the same
// centre. Nullopt when nothing stands out under `at`, or what does is far from round
// (there the point clicked is the one meant).
std::optional<PixelPoint> object_centre(const GreyView& frame, PixelPoint at);

// Why tracking stopped at `frame`, as the program says it.
std::string track_stop_message(TrackStatus status, int frame);

}  // namespace zvk
