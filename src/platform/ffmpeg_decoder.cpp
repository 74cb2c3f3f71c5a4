#include "platform/ffmpeg_decoder.h"

#include "platform/ffmpeg_common.h"
#include "platform/mp4_sample_table.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <map>
#include <optional>

extern "C" {
#include <libavutil/imgutils.h>
}

namespace zvk {

namespace {

struct FrameFree {
  void operator()(AVFrame* f) const { av_frame_free(&f); }
};
using FramePtr = std::unique_ptr<AVFrame, FrameFree>;

FramePtr clone_frame(const AVFrame* f) { return FramePtr(av_frame_clone(f)); }

std::size_t frame_bytes(const AVFrame* f) {
  std::size_t n = 0;
  for (AVBufferRef* b : f->buf) {
    if (b) n += b->size;
  }
  if (n == 0) {
    const int s = av_image_get_buffer_size(static_cast<AVPixelFormat>(f->format), f->width,
                                           f->height, 1);
    n = s > 0 ? static_cast<std::size_t>(s) : 1;
  }
  return n;
}

// One packet of the video stream, in the order the demuxer returns them.
struct Packet {
  int64_t pts = AV_NOPTS_VALUE;
  int64_t dts = AV_NOPTS_VALUE;
  int64_t pos = -1;
  int size = 0;
  int64_t duration = 0;  // in the stream's time base; 0 when not known
  bool key = false;
  int pres = -1;  // frame number in presentation order; -1 for packets that show nothing
};

uint32_t le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// Median of the values, 0 when there are none.
double median_of(std::vector<double> v) {
  if (v.empty()) return 0;
  std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
  return v[v.size() / 2];
}

}  // namespace

struct FfmpegDecoder::Impl {
  std::string path;
  const AVInputFormat* forced = nullptr;
  std::unique_ptr<InputFile> file;  // what fmt reads through; outlives it
  AVFormatContext* fmt = nullptr;
  int si = -1;
  AVCodecContext* dec = nullptr;
  AVPacket* pkt = nullptr;
  AVFrame* frm = nullptr;

  // Index: packets in decode order, frames in presentation order, keyframes.
  std::vector<Packet> packets;
  std::vector<int> decode_of;       // frame -> packet
  std::vector<int> keys;            // packets that start a group, by their frame number
  std::vector<char> rejected_key;   // per packet: flagged key but decoding cannot start there
  std::multimap<std::pair<int64_t, int>, int> by_pos;  // (pos, size) -> packet
  std::multimap<int64_t, int> by_dts;                  // dts -> packet

  // How the demuxer is repositioned: 0 by timestamp, 1 by byte offset, 2 by reopening
  // the file and reading from the start. A way that misses once is not tried again.
  int seek_mode = 0;

  // Decoder state.
  bool live = false;         // the decoder runs on from seg_start without a gap
  bool drained = false;      // end of file sent; a reposition is needed to go on
  bool pending = false;      // pkt holds a packet read but not yet sent
  int pending_index = -1;
  int last_read = -1;        // packet number of the last packet read
  int seg_start = 0;         // frame number of the packet decoding started from
  bool seg_key_seen = false; // that frame came out of the decoder
  int last_out = -1;         // last frame number that came out

  // Cache of decoded frames, least recently used dropped first.
  struct Entry {
    FramePtr frame;
    std::size_t bytes = 0;
    uint64_t used = 0;
  };
  std::map<int, Entry> cache;
  std::size_t cache_used = 0;
  std::size_t budget = 0;
  uint64_t tick = 0;
  std::size_t typical_frame_bytes = 0;
  std::vector<char> bad;     // frames known not to decode

  FramePtr current;
  int current_index = -1;
  int rotation = 0;
  AVRational sar{0, 1};
  QSize display;
  Converter converter;
  SwsContext* grey_sws = nullptr;  // frame -> GRAY8 at the unrotated display size
  SwsContext* chroma_sws = nullptr;  // frame -> YUV444P there, for frames not planar YUV
  std::vector<uint8_t> chroma_buffer;
  std::vector<uint8_t> grey_lut;   // limited-range luma -> 0..255
  Counters counters;
  IndexSource index_source = IndexSource::scan;

  // Frame times, from the index's timestamps.
  std::vector<double> times;  // seconds from frame 0, by frame
  double nominal_rate = 0;
  double mean_duration = 0, median_duration = 0, min_duration = 0, max_duration = 0;
  std::string codec;
  QSize stored;

  ~Impl() {
    close();
    sws_freeContext(grey_sws);
    sws_freeContext(chroma_sws);
  }

  void close() {
    cache.clear();
    cache_used = 0;
    av_frame_free(&frm);
    av_packet_free(&pkt);
    avcodec_free_context(&dec);
    avformat_close_input(&fmt);
    file.reset();
  }

  bool open_file() {
    avformat_close_input(&fmt);
    file = InputFile::open(path, &counters.bytes_read);
    if (!file) return false;
    if (const auto seq = forced ? std::nullopt : image_sequence_of(path)) {
      // Numbered images: FFmpeg's image sequence demuxer opens each file itself, one
      // frame a file (the file read above serves the progress of the scan only).
      AVDictionary* options = nullptr;
      av_dict_set(&options, "pattern_type", "sequence", 0);
      av_dict_set(&options, "start_number", std::to_string(seq->first).c_str(), 0);
      fmt = open_input(seq->pattern, av_find_input_format("image2"), nullptr, &options);
      av_dict_free(&options);
      return fmt != nullptr;
    }
    fmt = open_input(path, forced, file.get());
    return fmt != nullptr;
  }

  int count() const { return static_cast<int>(decode_of.size()); }

  // Builds the frame index: from the container's own sample index where it has one we
  // trust, else by reading every packet of the file. False when the file shows no
  // frame or the scan was cancelled.
  bool build_index(const OpenOptions& options) {
    for (unsigned i = 0; i < fmt->nb_streams; ++i) {
      if (static_cast<int>(i) != si) fmt->streams[i]->discard = AVDISCARD_ALL;
    }
    packets.clear();
    index_source = IndexSource::container;
    if (options.force_scan || !index_from_container()) {
      index_source = IndexSource::scan;
      packets.clear();
      // The container's index may have been checked against the first packets: read
      // the file again from its start.
      if (last_read != -1 && !reopen()) return false;
      if (!scan_packets(options)) return false;
      last_read = static_cast<int>(packets.size()) - 1;
    } else {
      last_read = -1;
    }
    fill_missing_pts();
    std::vector<int> shown;
    bool all_pts = true;
    for (int i = 0; i < static_cast<int>(packets.size()); ++i) {
      if (packets[i].pres == -2) continue;
      shown.push_back(i);
      if (packets[i].pts == AV_NOPTS_VALUE) all_pts = false;
    }
    if (shown.empty()) return false;
    // Presentation order is timestamp order; without timestamps on every packet,
    // the order the demuxer gives.
    if (all_pts) {
      std::stable_sort(shown.begin(), shown.end(),
                       [&](int a, int b) { return packets[a].pts < packets[b].pts; });
    }
    decode_of = shown;
    for (int f = 0; f < count(); ++f) packets[decode_of[f]].pres = f;
    for (int f = 0; f < count(); ++f) {
      if (packets[decode_of[f]].key) keys.push_back(decode_of[f]);
    }
    rejected_key.assign(packets.size(), 0);
    for (int i = 0; i < static_cast<int>(packets.size()); ++i) {
      if (packets[i].pos >= 0) by_pos.emplace(std::make_pair(packets[i].pos, packets[i].size), i);
      if (packets[i].dts != AV_NOPTS_VALUE) by_dts.emplace(packets[i].dts, i);
    }
    bad.assign(count(), 0);
    compute_times(all_pts);
    return true;
  }

  // Reads every packet of the video stream. A scan that runs longer than
  // options.progress_after_s reports how far it has got; false when it is cancelled.
  bool scan_packets(const OpenOptions& options) {
    const auto started = Clock::now();
    const auto after = std::chrono::duration<double>(options.progress_after_s);
    std::optional<Clock::time_point> reported;
    const double size = static_cast<double>(file->size());
    while (read_stream_packet(fmt, si, pkt)) {
      Packet p;
      p.pts = pkt->pts;
      p.dts = pkt->dts;
      p.pos = pkt->pos;
      p.size = pkt->size;
      p.duration = pkt->duration;
      p.key = (pkt->flags & AV_PKT_FLAG_KEY) != 0;
      // Packets cut away by an edit list still feed the decoder but show nothing.
      p.pres = (pkt->flags & AV_PKT_FLAG_DISCARD) ? -2 : -1;
      packets.push_back(p);
      av_packet_unref(pkt);
      if (!options.progress) continue;
      const auto now = Clock::now();
      if (now - started < after || (reported && now - *reported < std::chrono::milliseconds(100))) continue;
      reported = now;
      const double at = fmt->pb ? static_cast<double>(avio_tell(fmt->pb)) : 0.0;
      if (!options.progress(size > 0 ? std::clamp(at / size, 0.0, 1.0) : 0.0)) return false;
    }
    return true;
  }

  // The packet table from the container's sample index (AVI idx1 or OpenDML indexes,
  // MP4/MOV sample tables), without reading frame data. False when the container has
  // no such index, or the index disagrees with the file (entries past its end, counts
  // or chunk headers that do not match, edit lists that reorder samples): the caller
  // scans the packets instead. Matroska cues list keyframes only, so a Matroska file is
  // always scanned.
  bool index_from_container() {
    AVStream* st = fmt->streams[si];
    const std::string name = fmt->iformat->name;
    const bool avi = name == "avi";
    const bool mov = name.rfind("mov,", 0) == 0;
    if (!avi && !mov) return false;
    const int n = avformat_index_get_entries_count(st);
    if (n <= 0) return false;
    // AVI entries point at the chunk header, eight bytes before the frame's data.
    const int64_t header = avi ? 8 : 0;
    std::vector<const AVIndexEntry*> entries(n);
    for (int i = 0; i < n; ++i) {
      const AVIndexEntry* e = avformat_index_get_entry(st, i);
      if (!e || e->pos < 0 || e->size < 0 || e->timestamp == AV_NOPTS_VALUE ||
          e->pos + header + e->size > file->size())
        return false;
      if (i > 0 && e->timestamp <= entries[i - 1]->timestamp) return false;
      entries[i] = e;
    }
    return avi ? index_from_avi(entries) : index_from_mov(entries);
  }

  // Duration of entry i from the next entry's timestamp; the last one from the stream.
  int64_t entry_duration(const std::vector<const AVIndexEntry*>& e, std::size_t i) const {
    if (i + 1 < e.size()) return e[i + 1]->timestamp - e[i]->timestamp;
    const AVStream* st = fmt->streams[si];
    if (st->duration == AV_NOPTS_VALUE) return 0;
    const int64_t start = st->start_time == AV_NOPTS_VALUE ? e.front()->timestamp : st->start_time;
    return std::max<int64_t>(0, start + st->duration - e[i]->timestamp);
  }

  bool index_from_avi(const std::vector<const AVIndexEntry*>& e) {
    const AVStream* st = fmt->streams[si];
    const int n = static_cast<int>(e.size());
    if (st->nb_frames > 0 && st->nb_frames != n) return false;
    // Each entry must point at a chunk header of its own size; a few spread over the
    // file are read to see that the index belongs to this file as it is.
    const int checks = std::min(n, 16);
    for (int c = 0; c < checks; ++c) {
      const int i = checks == 1 ? 0 : static_cast<int>(static_cast<int64_t>(c) * (n - 1) / (checks - 1));
      uint8_t h[8];
      if (!file->read_at(e[i]->pos, h, sizeof h)) return false;
      if (le32(h + 4) != static_cast<uint32_t>(e[i]->size) || !std::isalpha(h[2]) || !std::isalpha(h[3]))
        return false;
    }
    for (int i = 0; i < n; ++i) {
      if (e[i]->size == 0) continue;  // a dropped frame: the demuxer returns no data for it
      Packet p;
      p.pts = p.dts = e[i]->timestamp;
      p.pos = e[i]->pos + 8;
      p.size = e[i]->size;
      p.duration = entry_duration(e, i);
      p.key = (e[i]->flags & AVINDEX_KEYFRAME) != 0;
      p.pres = (e[i]->flags & AVINDEX_DISCARD_FRAME) ? -2 : -1;
      packets.push_back(p);
    }
    return !packets.empty();
  }

  bool index_from_mov(const std::vector<const AVIndexEntry*>& e) {
    const AVStream* st = fmt->streams[si];
    const int n = static_cast<int>(e.size());
    // The index entries carry decode times only; the presentation times need the
    // composition offsets of the track's sample table.
    const Mp4Reader reader = [this](int64_t pos, int64_t len, std::vector<uint8_t>& out) {
      out.resize(static_cast<std::size_t>(len));
      return file->read_at(pos, out.data(), len);
    };
    const Mp4TrackTable table = read_mp4_track_table(reader, file->size(), static_cast<uint32_t>(st->id));
    // One entry per sample, in the sample table's order: otherwise an edit list has
    // cut or repeated samples, and the offsets cannot be matched to the entries.
    if (!table.found || table.fragmented || table.edits > 1 || table.sample_count != static_cast<uint32_t>(n))
      return false;
    const auto& offsets = table.composition_offsets;
    if (!offsets.empty() && offsets.size() != static_cast<std::size_t>(n)) return false;
    for (int i = 0; i < n; ++i) {
      if (e[i]->size == 0) continue;
      Packet p;
      p.dts = e[i]->timestamp;
      p.pts = p.dts + (offsets.empty() ? 0 : offsets[i]);
      p.pos = e[i]->pos;
      p.size = e[i]->size;
      p.duration = entry_duration(e, i);
      p.key = (e[i]->flags & AVINDEX_KEYFRAME) != 0;
      p.pres = (e[i]->flags & AVINDEX_DISCARD_FRAME) ? -2 : -1;
      packets.push_back(p);
    }
    if (packets.empty()) return false;
    std::vector<int64_t> pts;
    for (const Packet& p : packets) pts.push_back(p.pts);
    std::sort(pts.begin(), pts.end());
    if (std::adjacent_find(pts.begin(), pts.end()) != pts.end()) return false;
    return agrees_with_demuxer();
  }

  // The first packets the demuxer reads must be the first of the table. Their pts also
  // give the constant the demuxer adds for negative composition offsets.
  bool agrees_with_demuxer() {
    const int check = std::min<int>(static_cast<int>(packets.size()), 8);
    std::optional<int64_t> shift;
    for (int k = 0; k < check; ++k) {
      last_read = k;
      if (!read_stream_packet(fmt, si, pkt)) return false;
      const Packet& p = packets[k];
      const bool same = pkt->pos == p.pos && pkt->size == p.size && pkt->dts == p.dts &&
                        ((pkt->flags & AV_PKT_FLAG_KEY) != 0) == p.key &&
                        ((pkt->flags & AV_PKT_FLAG_DISCARD) != 0) == (p.pres == -2) &&
                        pkt->pts != AV_NOPTS_VALUE && (!shift || pkt->pts - p.pts == *shift);
      if (same && !shift) shift = pkt->pts - p.pts;
      av_packet_unref(pkt);
      if (!same) return false;
    }
    for (Packet& p : packets) p.pts += shift.value_or(0);
    return true;
  }

  // Frame times and durations in seconds from the timestamps, presentation order.
  void compute_times(bool all_pts) {
    const AVStream* st = fmt->streams[si];
    const double tb = av_q2d(st->time_base);
    const int n = count();
    codec = avcodec_get_name(st->codecpar->codec_id);
    if (st->avg_frame_rate.num > 0 && st->avg_frame_rate.den > 0)
      nominal_rate = av_q2d(st->avg_frame_rate);
    else if (st->r_frame_rate.num > 0 && st->r_frame_rate.den > 0)
      nominal_rate = av_q2d(st->r_frame_rate);
    times.assign(n, 0.0);
    const Packet& first = packets[decode_of[0]];
    bool all_dts = true;
    for (int f = 0; f < n; ++f) all_dts = all_dts && packets[decode_of[f]].dts != AV_NOPTS_VALUE;
    for (int f = 1; f < n; ++f) {
      const Packet& p = packets[decode_of[f]];
      if (all_pts)
        times[f] = static_cast<double>(p.pts - first.pts) * tb;
      else if (all_dts)
        times[f] = static_cast<double>(p.dts - first.dts) * tb;
      else
        times[f] = nominal_rate > 0 ? f / nominal_rate : 0.0;
    }
    std::vector<double> durations;
    for (int f = 0; f + 1 < n; ++f) durations.push_back(times[f + 1] - times[f]);
    // The last frame lasts until the stream ends, or as long as its packet says; a
    // figure far from the others' is a guess of the demuxer's and not taken.
    const double typical = median_of(durations);
    auto plausible = [&](double d) { return d > 0 && (typical <= 0 || (d >= 0.5 * typical && d <= 2 * typical)); };
    double last = 0;
    const Packet& final_frame = packets[decode_of[n - 1]];
    const int64_t final_ts = all_pts ? final_frame.pts : final_frame.dts;
    const int64_t first_ts = all_pts ? first.pts : first.dts;
    if (st->duration != AV_NOPTS_VALUE && st->duration > 0 && final_ts != AV_NOPTS_VALUE &&
        fmt->duration_estimation_method != AVFMT_DURATION_FROM_BITRATE) {
      const int64_t start = st->start_time != AV_NOPTS_VALUE ? st->start_time : first_ts;
      last = static_cast<double>(start + st->duration - final_ts) * tb;
    }
    if (!plausible(last)) last = static_cast<double>(final_frame.duration) * tb;
    if (!plausible(last)) last = typical > 0 ? typical : (nominal_rate > 0 ? 1 / nominal_rate : 0.0);
    durations.push_back(last);
    double sum = 0;
    for (double d : durations) sum += d;
    mean_duration = sum / n;
    median_duration = median_of(durations);
    min_duration = *std::min_element(durations.begin(), durations.end());
    max_duration = *std::max_element(durations.begin(), durations.end());
  }

  // MPEG program streams stamp only some pictures. A B picture is shown as it is
  // decoded (its pts is its dts, which the demuxer fills in); an I or P picture is
  // shown when the next I or P picture is decoded, so its pts is that picture's dts.
  // The last one is shown a frame after the last picture before it.
  void fill_missing_pts() {
    const int n = static_cast<int>(packets.size());
    int64_t last = AV_NOPTS_VALUE;
    int64_t step = 0;  // one frame: a packet's duration, else the smallest dts step
    for (int i = 0; i < n; ++i) {
      const Packet& p = packets[i];
      if (p.dts != AV_NOPTS_VALUE) last = std::max(last == AV_NOPTS_VALUE ? p.dts : last, p.dts);
      if (p.pts != AV_NOPTS_VALUE) last = std::max(last == AV_NOPTS_VALUE ? p.pts : last, p.pts);
      if (p.duration > 0) step = p.duration;
    }
    for (int i = 1; i < n && step == 0; ++i) {
      const int64_t a = packets[i - 1].dts, b = packets[i].dts;
      if (a != AV_NOPTS_VALUE && b != AV_NOPTS_VALUE && b > a) step = b - a;
    }
    int64_t next_ref_dts = last == AV_NOPTS_VALUE ? AV_NOPTS_VALUE : last + std::max<int64_t>(1, step);
    for (int i = n - 1; i >= 0; --i) {
      Packet& p = packets[i];
      const bool reference = p.pts == AV_NOPTS_VALUE || p.pts != p.dts;
      if (p.pts == AV_NOPTS_VALUE && p.dts != AV_NOPTS_VALUE) p.pts = next_ref_dts;
      if (reference && p.dts != AV_NOPTS_VALUE) next_ref_dts = p.dts;
    }
  }

  // Packet to start decoding from for `frame`: the last usable keyframe not after it,
  // else the first packet of the file.
  int key_for(int frame) const {
    auto it = std::upper_bound(keys.begin(), keys.end(), frame,
                               [&](int f, int k) { return f < packets[k].pres; });
    while (it != keys.begin()) {
      --it;
      if (!rejected_key[*it]) return *it;
    }
    return 0;
  }

  // Which packet of the index `pkt` is, or -1 when it cannot be told.
  int identify() {
    const int expected = last_read + 1;
    auto nearest = [&](auto range) {
      int best = -1;
      for (auto it = range.first; it != range.second; ++it) {
        if (packets[it->second].size != pkt->size) continue;
        if (best < 0 || std::abs(it->second - expected) < std::abs(best - expected)) best = it->second;
      }
      return best;
    };
    int found = -1;
    if (pkt->pos >= 0) found = nearest(by_pos.equal_range({pkt->pos, pkt->size}));
    if (found < 0 && pkt->dts != AV_NOPTS_VALUE) found = nearest(by_dts.equal_range(pkt->dts));
    if (found < 0 && last_read >= 0 && expected < static_cast<int>(packets.size()) &&
        packets[expected].size == pkt->size && (pkt->pos < 0 || packets[expected].pos < 0)) {
      found = expected;
    }
    last_read = found;
    return found;
  }

  // Reads the next packet into pkt. Returns its packet number, -1 if unknown, -2 at end.
  int read_next() {
    if (!read_stream_packet(fmt, si, pkt)) return -2;
    return identify();
  }

  bool reopen() {
    if (!open_file() || si >= static_cast<int>(fmt->nb_streams)) return false;
    for (unsigned i = 0; i < fmt->nb_streams; ++i) {
      if (static_cast<int>(i) != si) fmt->streams[i]->discard = AVDISCARD_ALL;
    }
    last_read = -1;
    return true;
  }

  bool try_position(int k, int mode) {
    const Packet& target = packets[k];
    int r = -1;
    if (mode == 0) {
      int64_t ts = target.dts != AV_NOPTS_VALUE ? target.dts : target.pts;
      if (target.dts != AV_NOPTS_VALUE && target.pts != AV_NOPTS_VALUE) ts = std::min(target.dts, target.pts);
      if (ts == AV_NOPTS_VALUE) return false;
      r = av_seek_frame(fmt, si, ts, AVSEEK_FLAG_BACKWARD);
      last_read = -1;
    } else if (mode == 1) {
      if ((fmt->iformat->flags & AVFMT_NO_BYTE_SEEK) || target.pos < 0) return false;
      r = av_seek_frame(fmt, -1, target.pos, AVSEEK_FLAG_BYTE);
      last_read = -1;
    } else {
      r = reopen() ? 0 : -1;
    }
    if (r < 0) return false;
    avcodec_flush_buffers(dec);
    drained = false;
    pending = false;
    for (;;) {
      const int d = read_next();
      if (d == -2) return false;
      if (d == k) {
        pending = true;
        pending_index = k;
        return true;
      }
      av_packet_unref(pkt);
      if (d > k) return false;  // landed beyond it
    }
  }

  bool position_at(int k) {
    ++counters.seeks;
    live = false;
    for (int mode = seek_mode; mode <= 2; ++mode) {
      if (!fmt) {
        if (!reopen()) return false;
      }
      if (try_position(k, mode)) {
        seek_mode = mode;
        live = true;
        return true;
      }
    }
    return false;
  }

  void cache_put(int frame, const AVFrame* f) {
    auto it = cache.find(frame);
    if (it != cache.end()) {
      it->second.used = ++tick;
      return;
    }
    Entry e;
    e.frame = clone_frame(f);
    if (!e.frame) return;
    e.bytes = frame_bytes(f);
    e.used = ++tick;
    cache_used += e.bytes;
    cache.emplace(frame, std::move(e));
    evict();
    most_held = std::max(most_held, cache_used);
  }

  // Every frame of an intra-only clip decodes on its own, so a few frames are cache
  // enough there; a bigger cache would only hold decoder buffers that could be reused.
  bool intra_only() const { return !keys.empty() && keys.size() == decode_of.size(); }
  std::size_t full_limit() const {
    if (intra_only() && typical_frame_bytes > 0) return std::min(budget, 4 * typical_frame_bytes);
    return budget;
  }
  // Going forwards the cache keeps the last forward_frames frames passed (or as many
  // as it once held: that memory is there already), so that steps back find them; the
  // whole budget is for stepping back. Memory touched for the first time costs far
  // more than a decode on some machines (a virtual one: 12 ms a megabyte), and a cache
  // that grew by a 1080p frame at every forward step tripled the step; kept small, the
  // decoder's buffers come back and are reused.
  static constexpr std::size_t forward_frames = 16;
  bool stepping_back = false;
  std::size_t most_held = 0;  // the most the cache has held, in bytes
  std::size_t cache_limit() const {
    if (stepping_back || typical_frame_bytes == 0) return full_limit();
    return std::min(full_limit(), std::max(forward_frames * typical_frame_bytes, most_held));
  }

  void evict() {
    const std::size_t limit = cache_limit();
    while (cache_used > limit && !cache.empty()) {
      auto oldest = cache.begin();
      for (auto it = cache.begin(); it != cache.end(); ++it) {
        if (it->second.used < oldest->second.used) oldest = it;
      }
      cache_used -= oldest->second.bytes;
      cache.erase(oldest);
    }
  }

  // How many frames fit in the cache.
  int cache_capacity() const {
    if (typical_frame_bytes == 0) return 1;
    return std::max<int>(1, static_cast<int>(cache_limit() / typical_frame_bytes));
  }

  // Decodes on until `frame` comes out. Frames from `keep_from` on are cached.
  FramePtr decode_until(int frame, int keep_from) {
    const int frame_packet = decode_of[frame];
    int fed_since = 0;
    for (;;) {
      for (;;) {
        const int r = avcodec_receive_frame(dec, frm);
        if (r == AVERROR_EOF) {
          live = false;
          return nullptr;
        }
        if (r < 0) break;
        ++counters.frames_decoded;
        const int64_t q64 = frm->pts;
        FramePtr result;
        if (q64 != AV_NOPTS_VALUE && q64 >= seg_start && q64 < count()) {
          const int q = static_cast<int>(q64);
          if (typical_frame_bytes == 0) typical_frame_bytes = frame_bytes(frm);
          if (q == seg_start) seg_key_seen = true;
          last_out = std::max(last_out, q);
          if (q >= keep_from) cache_put(q, frm);
          if (q == frame) result = clone_frame(frm);
        }
        av_frame_unref(frm);
        if (result) return result;
        if (last_out > frame) return nullptr;  // went past it: it did not decode
      }
      if (drained) {
        // EOF was sent and the decoder has nothing more for now.
        return nullptr;
      }
      if (!pending) {
        const int d = read_next();
        if (d == -2) {
          avcodec_send_packet(dec, nullptr);
          drained = true;
          continue;
        }
        pending = true;
        pending_index = d;
      }
      const int d = pending_index;
      pkt->pts = d >= 0 && packets[d].pres >= 0 ? packets[d].pres : AV_NOPTS_VALUE;
      pkt->dts = AV_NOPTS_VALUE;
      const int r = avcodec_send_packet(dec, pkt);
      if (r == AVERROR(EAGAIN)) continue;  // take frames out first, then send again
      pending = false;
      av_packet_unref(pkt);
      ++fed_since;
      // A decoder holds back at most a few dozen frames; far beyond the frame's own
      // packet it is not coming.
      if ((d >= 0 && d > frame_packet + 64) || fed_since > static_cast<int>(packets.size()) + 64) {
        return nullptr;
      }
    }
  }

  // Frames decoded ahead of time when stepping back through short groups of pictures.
  int back_lead() const {
    const int full = typical_frame_bytes == 0 ? 1 : std::max<int>(1, static_cast<int>(full_limit() / typical_frame_bytes));
    return std::min(16, full / 2);
  }

  // `lead` > 0 when stepping back: where the frame's group is shorter than that, decoding
  // starts from the keyframe `lead` frames earlier, so that the next steps back find
  // their frames cached instead of each repositioning and refilling the decoder.
  FramePtr fetch(int frame, int lead = 0) {
    if (auto it = cache.find(frame); it != cache.end()) {
      it->second.used = ++tick;
      return clone_frame(it->second.frame.get());
    }
    if (bad[frame]) return nullptr;
    for (int attempt = 0; attempt < 8; ++attempt) {
      int k = key_for(frame);
      if (attempt == 0 && lead > 0 && frame - std::max(0, packets[k].pres) < lead)
        k = key_for(std::max(0, frame - lead));
      const int key_frame = std::max(0, packets[k].pres);
      const int keep_from = frame - cache_capacity() + 1;
      const bool go_on = live && !drained && last_out < frame && last_out + 1 >= key_frame &&
                         seg_start <= frame;
      if (!go_on) {
        if (!position_at(k)) return nullptr;
        seg_start = k == 0 ? 0 : key_frame;
        seg_key_seen = false;
        last_out = -1;
      }
      FramePtr f = decode_until(frame, keep_from);
      if (f) return f;
      // A keyframe the decoder cannot start from: start from the one before.
      if (!go_on && !seg_key_seen && k != 0) {
        rejected_key[k] = 1;
        live = false;
        continue;
      }
      break;
    }
    bad[frame] = 1;
    return nullptr;
  }

  void make_current(int frame) {
    stepping_back = frame < current_index && current_index - frame <= back_lead();
    FramePtr f = fetch(frame, stepping_back ? back_lead() : 0);
    // An undecodable frame shows the nearest earlier one that decodes.
    for (int q = frame - 1; !f && q >= 0 && q >= frame - 300; --q) {
      if (bad[q] && cache.find(q) == cache.end()) continue;
      f = fetch(q);
    }
    current = std::move(f);
    current_index = frame;
  }
};

FfmpegDecoder::FfmpegDecoder() : d_(std::make_unique<Impl>()) {}
FfmpegDecoder::~FfmpegDecoder() = default;

std::unique_ptr<FfmpegDecoder> FfmpegDecoder::open(const std::string& path, Container container,
                                                   std::size_t cache_budget_bytes,
                                                   const OpenOptions& options) {
  std::unique_ptr<FfmpegDecoder> self(new FfmpegDecoder());
  Impl& d = *self->d_;
  d.path = path;
  d.budget = cache_budget_bytes;
  if (container == Container::avi) {
    d.forced = av_find_input_format("avi");
    if (!d.forced) return nullptr;
  }
  if (!d.open_file()) return nullptr;
  d.si = pick_video_stream(d.fmt);
  if (d.si < 0) return nullptr;
  d.dec = open_decoder(d.fmt->streams[d.si]);
  d.pkt = av_packet_alloc();
  d.frm = av_frame_alloc();
  if (!d.dec || !d.pkt || !d.frm) return nullptr;
  if (!d.build_index(options)) return nullptr;
  // The index may have opened the file again: the stream is the new context's.
  AVStream* st = d.fmt->streams[d.si];
  d.rotation = stream_rotation(st);

  // The first frames of a cut stream may not decode; one of the first few must.
  const int tries = std::min(d.count(), 64);
  int first = -1;
  FramePtr f;
  for (int i = 0; i < tries && !f; ++i) {
    f = d.fetch(i);
    if (f) first = i;
  }
  if (!f) return nullptr;
  d.sar = av_guess_sample_aspect_ratio(d.fmt, st, f.get());
  d.display = display_size_of(f.get(), d.sar, d.rotation);
  d.stored = QSize(f->width, f->height);
  if (first == 0) {
    d.current = std::move(f);
    d.current_index = 0;
  } else {
    d.make_current(0);
  }
  return self;
}

std::unique_ptr<FfmpegDecoder> FfmpegDecoder::open(const std::string& path, Container container,
                                                   std::size_t cache_budget_bytes) {
  return open(path, container, cache_budget_bytes, OpenOptions());
}

int FfmpegDecoder::frame_count() const { return d_->count(); }
QSize FfmpegDecoder::display_size() const { return d_->display; }
int FfmpegDecoder::rotation() const { return d_->rotation; }
int FfmpegDecoder::current_frame() const { return d_->current_index; }
std::size_t FfmpegDecoder::cache_bytes() const { return d_->cache_used; }
FfmpegDecoder::Counters FfmpegDecoder::counters() const { return d_->counters; }

FfmpegDecoder::IndexSource FfmpegDecoder::index_source() const { return d_->index_source; }
QSize FfmpegDecoder::stored_size() const { return d_->stored; }
std::pair<int, int> FfmpegDecoder::sample_aspect() const {
  if (d_->sar.num <= 0 || d_->sar.den <= 0) return {1, 1};
  return {d_->sar.num, d_->sar.den};
}
const std::vector<double>& FfmpegDecoder::frame_times() const { return d_->times; }
double FfmpegDecoder::nominal_fps() const { return d_->nominal_rate; }
double FfmpegDecoder::mean_frame_duration() const { return d_->mean_duration; }
double FfmpegDecoder::median_frame_duration() const { return d_->median_duration; }
double FfmpegDecoder::min_frame_duration() const { return d_->min_duration; }
double FfmpegDecoder::max_frame_duration() const { return d_->max_duration; }
const std::string& FfmpegDecoder::codec_name() const { return d_->codec; }

bool FfmpegDecoder::is_keyframe(int frame) const {
  if (frame < 0 || frame >= d_->count()) return false;
  return d_->key_for(frame) == d_->decode_of[frame];
}

bool FfmpegDecoder::seek(int frame) {
  if (frame < 0 || frame >= d_->count()) return false;
  if (frame != d_->current_index) d_->make_current(frame);
  return true;
}

QImage FfmpegDecoder::render(const QRectF& source, const QSize& out_size) {
  QImage img;
  render(source, out_size, img);
  return img;
}

void FfmpegDecoder::render(const QRectF& source, const QSize& out_size, QImage& into) {
  const QRectF whole(QPointF(0, 0), QSizeF(d_->display));
  const QRectF src = source.intersected(whole);
  if (src.isEmpty()) {
    into = Converter::black(out_size);
    return;
  }
  d_->converter.convert(d_->current.get(), d_->rotation, d_->display, src, out_size, into);
}

QImage FfmpegDecoder::current_image() {
  return render(QRectF(QPointF(0, 0), QSizeF(d_->display)), d_->display);
}

namespace {

// A colour-difference plane of `width` x `height` samples, `sub_x` x `sub_y` luma
// pixels each, brought to the luma's size `out` by linear interpolation between the
// samples' own places: `site_x`, `site_y` is where sample (0, 0) sits in luma pixel
// indices (0.5: between the first two). Limited range (16..240) is stretched to 0..255.
// Only the pixels of `part` (inside `out`) are made.
void upsample_chroma(const uint8_t* plane, int stride, int width, int height, int sub_x, int sub_y, double site_x,
                     double site_y, bool full, QImage& out, const QRect& part) {
  // Fixed point, 8 bits of fraction: per output column the left sample and the right
  // one's weight; per row the same down the plane.
  const auto place = [](int n, double at, int& first, int& weight) {
    const double c = std::clamp(at, 0.0, n - 1.0);
    first = std::min(static_cast<int>(c), std::max(0, n - 2));
    weight = n > 1 ? static_cast<int>(std::lround((c - first) * 256)) : 0;
  };
  const int out_w = out.width();
  std::vector<int> x0(static_cast<std::size_t>(out_w)), ax(x0.size());
  for (int x = 0; x < out_w; ++x) place(width, (x - site_x) / sub_x, x0[x], ax[x]);
  uint8_t lut[256];
  for (int v = 0; v < 256; ++v)
    lut[v] = static_cast<uint8_t>(full ? v : std::clamp(128 + (v - 128) * 255.0 / 224.0 + 0.5, 0.0, 255.0));
  std::vector<int> row(static_cast<std::size_t>(width) + 1);
  const int* cols = x0.data();
  const int* weights = ax.data();
  int* blend = row.data();
  // The samples the part's columns read.
  const int left = part.left(), right = part.right() + 1;
  const int first_sample = cols[left], last_sample = std::min(width - 1, cols[right - 1] + 1);
  for (int y = part.top(); y <= part.bottom(); ++y) {
    int y0 = 0, ay = 0;
    place(height, (y - site_y) / sub_y, y0, ay);
    const uint8_t* r0 = plane + static_cast<std::ptrdiff_t>(y0) * stride;
    const uint8_t* r1 = height > 1 ? r0 + stride : r0;
    if (ay == 0) {
      for (int i = first_sample; i <= last_sample; ++i) blend[i] = r0[i] << 8;
    } else {
      for (int i = first_sample; i <= last_sample; ++i) blend[i] = r0[i] * (256 - ay) + r1[i] * ay;
    }
    blend[width] = blend[width - 1];
    uint8_t* dst = out.scanLine(y);
    const auto one = [&](int x) {
      const int i = cols[x];
      dst[x] = lut[(blend[i] * 256 + (blend[i + 1] - blend[i]) * weights[x] + (1 << 15)) >> 16];
    };
    if (sub_x == 2 && out_w >= 8) {
      // Two pixels a sample: away from the edges each of the pair has the same
      // samples and weights relative to its pair's sample. Pairs p (pixels 2p, 2p + 1)
      // run from 1 to pairs - 1; those wholly inside the part are made so.
      const int first_even = cols[2] - 1, first_odd = cols[3] - 1, we = weights[2], wo = weights[3];
      const int pairs = std::min(out_w / 2 - 1, width - 2);
      const int p0 = std::max(1, (left + 1) / 2), p1 = std::max(p0, std::min(pairs, right / 2));
      for (int x = left; x < std::min(right, 2 * p0); ++x) one(x);
      const int* e = blend + first_even;
      const int* o = blend + first_odd;
      if (full) {
        for (int p = p0; p < p1; ++p) {
          dst[2 * p] = static_cast<uint8_t>((e[p] * (256 - we) + e[p + 1] * we + (1 << 15)) >> 16);
          dst[2 * p + 1] = static_cast<uint8_t>((o[p] * (256 - wo) + o[p + 1] * wo + (1 << 15)) >> 16);
        }
      } else {
        for (int p = p0; p < p1; ++p) {
          dst[2 * p] = lut[(e[p] * (256 - we) + e[p + 1] * we + (1 << 15)) >> 16];
          dst[2 * p + 1] = lut[(o[p] * (256 - wo) + o[p + 1] * wo + (1 << 15)) >> 16];
        }
      }
      for (int x = std::max(2 * p1, std::min(right, 2 * p0)); x < right; ++x) one(x);
    } else {
      for (int x = left; x < right; ++x) one(x);
    }
  }
}

}  // namespace

QImage FfmpegDecoder::grey_of_frame(int frame, GreyChannel channel) {
  const int current = current_frame();
  QImage grey;
  if (!seek(frame)) return grey;  // out of range: nothing changes
  current_grey(grey, channel);
  seek(current);
  return grey;
}

void FfmpegDecoder::current_grey(QImage& into, GreyChannel channel, const QRect& region) {
  const QSize display = d_->display;
  const AVFrame* f = d_->current.get();
  const QSize plain = d_->rotation % 180 ? display.transposed() : display;
  const auto* desc = f ? av_pix_fmt_desc_get(static_cast<AVPixelFormat>(f->format)) : nullptr;
  if (!f || display.isEmpty() || !desc || (desc->flags & AV_PIX_FMT_FLAG_HWACCEL)) {
    into = QImage(display.isEmpty() ? QSize(1, 1) : display, QImage::Format_Grayscale8);
    into.fill(0);
    return;
  }
  QImage upright = d_->rotation == 0 ? std::move(into) : QImage();
  if (upright.size() != plain || upright.format() != QImage::Format_Grayscale8 || upright.isDetached() == false)
    upright = QImage(plain, QImage::Format_Grayscale8);
  // The pixels made: the region asked for where the frame is shown upright, else all.
  const QRect whole(QPoint(0, 0), plain);
  const QRect part = region.isEmpty() || d_->rotation != 0 ? whole : region.intersected(whole);
  if (part.isEmpty()) {
    into = std::move(upright);
    return;
  }
  if (channel != GreyChannel::luma) {
    const int c = channel == GreyChannel::blue_difference ? 1 : 2;
    const AVComponentDescriptor& comp = desc->comp[c];
    const bool yuv = (desc->flags & AV_PIX_FMT_FLAG_PLANAR) && desc->nb_components >= 3 &&
                     !(desc->flags & (AV_PIX_FMT_FLAG_RGB | AV_PIX_FMT_FLAG_PAL)) && comp.step == 1 &&
                     comp.depth == 8 && comp.shift == 0 && comp.offset == 0 && f->width == plain.width() &&
                     f->height == plain.height();
    if (yuv) {
      const int sx = 1 << desc->log2_chroma_w, sy = 1 << desc->log2_chroma_h;
      // Where the first sample sits: JPEG and MPEG-1 put it between the luma pixels it
      // covers, MPEG-2 and later codecs on the left one (vertically between).
      AVChromaLocation site = f->chroma_location;
      if (site == AVCHROMA_LOC_UNSPECIFIED)
        site = d_->dec && (d_->dec->codec_id == AV_CODEC_ID_MJPEG || d_->dec->codec_id == AV_CODEC_ID_MPEG1VIDEO)
                   ? AVCHROMA_LOC_CENTER
                   : AVCHROMA_LOC_LEFT;
      const bool left = site == AVCHROMA_LOC_LEFT || site == AVCHROMA_LOC_TOPLEFT || site == AVCHROMA_LOC_BOTTOMLEFT;
      const bool top = site == AVCHROMA_LOC_TOPLEFT || site == AVCHROMA_LOC_TOP;
      const double site_x = left ? 0 : 0.5 * (sx - 1), site_y = top ? 0 : 0.5 * (sy - 1);
      upsample_chroma(f->data[comp.plane], f->linesize[comp.plane], AV_CEIL_RSHIFT(f->width, desc->log2_chroma_w),
                      AV_CEIL_RSHIFT(f->height, desc->log2_chroma_h), sx, sy, site_x, site_y, is_full_range(f),
                      upright, part);
    } else {
      const auto fmt = plain_format(static_cast<AVPixelFormat>(f->format));
      d_->chroma_sws = sws_getCachedContext(d_->chroma_sws, f->width, f->height, fmt, plain.width(), plain.height(),
                                            AV_PIX_FMT_YUV444P, SWS_BILINEAR, nullptr, nullptr, nullptr);
      const std::size_t plane = static_cast<std::size_t>(plain.width()) * static_cast<std::size_t>(plain.height());
      d_->chroma_buffer.resize(3 * plane);
      if (!d_->chroma_sws) {
        upright.fill(128);
      } else {
        uint8_t* dst[4] = {d_->chroma_buffer.data(), d_->chroma_buffer.data() + plane,
                           d_->chroma_buffer.data() + 2 * plane, nullptr};
        int dst_stride[4] = {plain.width(), plain.width(), plain.width(), 0};
        sws_scale(d_->chroma_sws, f->data, f->linesize, 0, f->height, dst, dst_stride);
        upsample_chroma(dst[c], plain.width(), plain.width(), plain.height(), 1, 1, 0, 0, false, upright, whole);
      }
    }
    into = d_->rotation == 0 ? std::move(upright) : upright.transformed(QTransform().rotate(d_->rotation));
    return;
  }
  // Planar YUV (or grey) stored at the size shown: the luma plane is the grey image,
  // copied row by row (limited range stretched to 0..255) without the scaler.
  const AVComponentDescriptor& luma = desc->comp[0];
  const bool planar = (desc->flags & AV_PIX_FMT_FLAG_PLANAR) || desc->nb_components == 1;
  if (planar && !(desc->flags & (AV_PIX_FMT_FLAG_RGB | AV_PIX_FMT_FLAG_PAL)) && luma.plane == 0 && luma.step == 1 &&
      luma.depth == 8 && luma.shift == 0 && luma.offset == 0 && f->width == plain.width() &&
      f->height == plain.height()) {
    const bool full = is_full_range(f);
    if (!full && d_->grey_lut.empty()) {
      d_->grey_lut.resize(256);
      for (int v = 0; v < 256; ++v) d_->grey_lut[v] = static_cast<uint8_t>(std::clamp((v - 16) * 255 / 219.0 + 0.5, 0.0, 255.0));
    }
    for (int y = part.top(); y <= part.bottom(); ++y) {
      const uint8_t* src = f->data[0] + static_cast<std::ptrdiff_t>(y) * f->linesize[0] + part.left();
      uint8_t* dst = upright.scanLine(y) + part.left();
      if (full) {
        std::memcpy(dst, src, static_cast<std::size_t>(part.width()));
      } else {
        for (int x = 0; x < part.width(); ++x) dst[x] = d_->grey_lut[src[x]];
      }
    }
    into = d_->rotation == 0 ? std::move(upright) : upright.transformed(QTransform().rotate(d_->rotation));
    return;
  }
  const auto fmt = plain_format(static_cast<AVPixelFormat>(f->format));
  d_->grey_sws = sws_getCachedContext(d_->grey_sws, f->width, f->height, fmt, plain.width(), plain.height(),
                                      AV_PIX_FMT_GRAY8, SWS_BILINEAR, nullptr, nullptr, nullptr);
  if (!d_->grey_sws) {
    upright.fill(0);
  } else {
    uint8_t* dst[4] = {upright.bits(), nullptr, nullptr, nullptr};
    int dst_stride[4] = {static_cast<int>(upright.bytesPerLine()), 0, 0, 0};
    sws_scale(d_->grey_sws, f->data, f->linesize, 0, f->height, dst, dst_stride);
  }
  into = d_->rotation == 0 ? std::move(upright) : upright.transformed(QTransform().rotate(d_->rotation));
}

void FfmpegDecoder::set_cache_budget(std::size_t bytes) {
  d_->budget = bytes;
  d_->evict();
}

}  // namespace zvk
