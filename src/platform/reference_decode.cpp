/*
 * Opens a video's chosen video stream for a bare decode through PlainReader, which owns the FFmpeg
 * objects and frees them all in its destructor. ffmpeg_decode_sequential runs the
 * receive-frame/send-packet loop to the end. For each frame it records decode time, keyframe flag,
 * pts and dts, and it can convert the frame to an image. ffmpeg_plain_seek_ms uses those recorded
 * arrays to seek to the keyframe at or before each requested frame. It then times decoding until
 * that frame's pts comes out.
 */
#include "platform/reference_decode.h"

#include "platform/ffmpeg_common.h"

namespace zvk {

namespace {

// The file opened for a bare decode of its video stream, the other streams ignored.
struct PlainReader {
  AVFormatContext* fmt = nullptr;
  int si = -1;
  AVCodecContext* dec = nullptr;
  // Packet and frame are allocated even when opening fails; the destructor frees everything
  // whatever state was reached.
  AVPacket* pkt = av_packet_alloc();
  AVFrame* frm = av_frame_alloc();

  explicit PlainReader(const std::string& path) : fmt(open_input(path, nullptr, nullptr)) {
    if (!fmt) return;
    si = pick_video_stream(fmt);
    // Without a video stream, dec stays null and ok() is false.
    if (si < 0) return;
    dec = open_decoder(fmt->streams[si]);
    for (unsigned i = 0; i < fmt->nb_streams; ++i) {
      // Discarding the other streams lets the demuxer drop their packets before they reach the
      // read loop.
      if (static_cast<int>(i) != si) fmt->streams[i]->discard = AVDISCARD_ALL;
    }
  }
  ~PlainReader() {
    av_frame_free(&frm);
    av_packet_free(&pkt);
    avcodec_free_context(&dec);
    avformat_close_input(&fmt);
  }
  PlainReader(const PlainReader&) = delete;
  PlainReader& operator=(const PlainReader&) = delete;
  bool ok() const { return dec && pkt && frm; }
};

}  // namespace

SequentialDecode ffmpeg_decode_sequential(const std::string& path,
                                          const std::function<void(int, const QImage&)>& on_image) {
  SequentialDecode result;
  PlainReader in(path);
  if (!in.ok()) return result;
  AVFormatContext* fmt = in.fmt;
  AVCodecContext* dec = in.dec;
  AVPacket* pkt = in.pkt;
  AVFrame* frm = in.frm;
  const int si = in.si;
  AVStream* st = fmt->streams[si];
  const int rotation = stream_rotation(st);
  Converter converter;
  QSize display;
  bool at_end = false;
  // The timer restarts after each frame and its conversion, so a frame's time covers the packet
  // reads and sends that produced it but not the conversion.
  auto started = Clock::now();
  for (;;) {
    // A frame is taken first; when the decoder needs more input, control falls through to feed a
    // packet.
    const int r = avcodec_receive_frame(dec, frm);
    if (r == 0) {
      result.frame_ms.push_back(ms_since(started));
      result.keyframe.push_back(frm->key_frame != 0 || frm->pict_type == AV_PICTURE_TYPE_I);
      result.pts.push_back(frm->best_effort_timestamp);
      result.dts.push_back(frm->pkt_dts);
      if (on_image) {
        // The display size is computed once, from the first frame, and reused for all.
        if (display.isEmpty())
          display = display_size_of(frm, av_guess_sample_aspect_ratio(fmt, st, frm), rotation);
        // The frame number is its 0-based position in output order.
        on_image(static_cast<int>(result.frame_ms.size()) - 1,
                 converter.convert(frm, rotation, display, QRectF(QPointF(0, 0), QSizeF(display)),
                                   display));
      }
      av_frame_unref(frm);
      started = Clock::now();
      continue;
    }
    // Once draining has started, any non-frame result ends the loop.
    if (r == AVERROR_EOF || at_end) break;
    if (!read_stream_packet(fmt, si, pkt)) {
      // A null packet starts draining, so frames still buffered in the decoder come out.
      avcodec_send_packet(dec, nullptr);
      at_end = true;
      continue;
    }
    avcodec_send_packet(dec, pkt);  // a damaged packet is skipped like a player does
    av_packet_unref(pkt);
  }
  result.ok = !result.frame_ms.empty();
  return result;
}

std::vector<double> ffmpeg_plain_seek_ms(const std::string& path, const SequentialDecode& order,
                                         const std::vector<int>& frames) {
  // Entries stay -1 for frames skipped as out of range or not reached.
  std::vector<double> result(frames.size(), -1.0);
  PlainReader in(path);
  if (!in.ok()) return result;
  const int n = static_cast<int>(order.pts.size());
  auto seek_to = [&](int frame) {
    int key = frame;
    while (key > 0 && !order.keyframe[key]) --key;
    int64_t ts = order.pts[key];
    // The smaller of pts and dts, so a backward seek lands no later than the keyframe's packet.
    if (order.dts[key] != AV_NOPTS_VALUE) ts = std::min<int64_t>(ts, order.dts[key]);
    if (av_seek_frame(in.fmt, in.si, ts, AVSEEK_FLAG_BACKWARD) < 0) return false;
    avcodec_flush_buffers(in.dec);
    bool at_end = false;
    for (;;) {
      const int r = avcodec_receive_frame(in.dec, in.frm);
      if (r == 0) {
        // A frame is matched by its best-effort timestamp against the pts from the sequential
        // pass.
        const bool found = in.frm->best_effort_timestamp == order.pts[frame];
        av_frame_unref(in.frm);
        if (found) return true;
        continue;
      }
      if (r == AVERROR_EOF || at_end) return false;
      if (!read_stream_packet(in.fmt, in.si, in.pkt)) {
        avcodec_send_packet(in.dec, nullptr);
        at_end = true;
        continue;
      }
      avcodec_send_packet(in.dec, in.pkt);
      av_packet_unref(in.pkt);
    }
  };
  // The first decode after opening pays for setting the decoder up; not a seek's cost.
  if (n > 0) seek_to(0);
  for (std::size_t i = 0; i < frames.size(); ++i) {
    // Frame numbers outside the sequential decode are skipped.
    if (frames[i] < 0 || frames[i] >= n) continue;
    const auto started = Clock::now();
    if (seek_to(frames[i])) result[i] = ms_since(started);
  }
  return result;
}

}  // namespace zvk
