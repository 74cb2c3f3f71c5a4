/*
 * Encodes a series of QImages as H.264 in an MP4 container, with every byte going through an
 * AtomicFileWriter instead of a path that FFmpeg opens itself. open() builds the muxer, a custom
 * AVIO context whose write and seek callbacks forward to the writer, the codec context, one stream
 * and one reusable frame, and then writes the header. add() converts each picture into that frame,
 * gives it a tick time and drains any ready packets; finish() flushes, writes the trailer and
 * commits the file. Any failure keeps the first error and frees everything through close(), so
 * later calls give false or that error. A process-wide slot chooses between this encoder and a
 * fake that logs pictures.
 */
#include "platform/video_encoder.h"

#include "platform/ffmpeg_common.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

extern "C" {
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
}

namespace zvk {

namespace {

class FfmpegVideoEncoder : public VideoEncoder {
 public:
  // Destroying the encoder without a successful finish() cancels the writer, so no partial file is
  // kept; after finish() file_ is already reset, so nothing is cancelled.
  ~FfmpegVideoEncoder() override { close(false); }

  WriteResult open(const QString& path, const VideoEncoderSettings& settings) override {
    settings_ = settings;
    file_ = std::make_unique<AtomicFileWriter>(path);
    // Writer errors such as a missing folder are reported before the size check; a bad size then
    // goes through fail(), which cancels the writer.
    if (const WriteResult opened = file_->open(); !opened) return fail(opened.error);
    if (settings.size.width() < 2 || settings.size.height() < 2 || settings.time_base < 1) return fail(FileError::Other);

    // libx264 is looked up by name first; otherwise whatever encoder libavcodec has registered for
    // AV_CODEC_ID_H264 is used.
    const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
    if (!codec) codec = avcodec_find_encoder(AV_CODEC_ID_H264);
    if (!codec) return fail(FileError::Other);
    if (avformat_alloc_output_context2(&fmt_, nullptr, "mp4", nullptr) < 0 || !fmt_) return fail(FileError::Other);

    constexpr int buffer_size = 1 << 18;
    auto* buffer = static_cast<unsigned char*>(av_malloc(buffer_size));
    // write_flag 1 makes the context writable, and `this` is the opaque pointer that the static
    // callbacks cast back to reach file_; no read callback is given.
    avio_ = avio_alloc_context(buffer, buffer_size, 1, this, nullptr, &write_cb, &seek_cb);
    if (!avio_) {
      // The buffer belongs to the context only once allocation succeeds, so here it is freed by
      // hand.
      av_free(buffer);
      return fail(FileError::Other);
    }
    // Marking the context seekable lets the MP4 muxer go back through seek_cb and patch boxes it
    // has already written.
    avio_->seekable = AVIO_SEEKABLE_NORMAL;
    fmt_->pb = avio_;
    // With AVFMT_FLAG_CUSTOM_IO, avformat_free_context leaves pb alone, and close() frees it
    // separately.
    fmt_->flags |= AVFMT_FLAG_CUSTOM_IO;

    enc_ = avcodec_alloc_context3(codec);
    if (!enc_) return fail(FileError::Other);
    // 4:2:0 needs both sides even: 640x480 gets YUV420P, while 641x480 gets YUV444P.
    const bool even = settings.size.width() % 2 == 0 && settings.size.height() % 2 == 0;
    enc_->width = settings.size.width();
    enc_->height = settings.size.height();
    enc_->pix_fmt = even ? AV_PIX_FMT_YUV420P : AV_PIX_FMT_YUV444P;
    enc_->sample_aspect_ratio = AVRational{settings.pixel_aspect_num, settings.pixel_aspect_den};
    // One tick is 1/time_base seconds; with 90000, a picture at 0.5 s gets pts 45000.
    enc_->time_base = AVRational{1, settings.time_base};
    // av_d2q turns the rate into a fraction whose terms stay within 100000; the field is left
    // unset when frame_rate is 0 or less.
    if (settings.frame_rate > 0) enc_->framerate = av_d2q(settings.frame_rate, 100000);
    // The pictures are turned into YUV with the BT.601 matrix in the limited range.
    enc_->colorspace = AVCOL_SPC_SMPTE170M;
    enc_->color_range = AVCOL_RANGE_MPEG;
    // A thread_count of 0 lets libavcodec choose the thread count.
    enc_->thread_count = 0;
    // MP4 asks for global headers, so the parameter sets go into the extradata, which
    // avcodec_parameters_from_context copies to the stream.
    if (fmt_->oformat->flags & AVFMT_GLOBALHEADER) enc_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    AVDictionary* options = nullptr;
    // Option keys the encoder does not know stay in the dictionary and are freed unused below;
    // they do not make avcodec_open2 fail.
    av_dict_set(&options, "preset", settings.preset.c_str(), 0);
    av_dict_set_int(&options, "crf", settings.crf, 0);
    const int opened = avcodec_open2(enc_, codec, &options);
    av_dict_free(&options);
    if (opened < 0) return fail(FileError::Other);

    stream_ = avformat_new_stream(fmt_, nullptr);
    if (!stream_ || avcodec_parameters_from_context(stream_->codecpar, enc_) < 0) return fail(FileError::Other);
    // avformat_write_header may change the stream's time base; drain() rescales every packet into
    // whatever it becomes.
    stream_->time_base = enc_->time_base;
    stream_->sample_aspect_ratio = enc_->sample_aspect_ratio;
    // When the header fails inside write_cb, the writer's own error (such as DiskFull) is reported
    // instead of Other.
    if (avformat_write_header(fmt_, nullptr) < 0) return fail(file_error_or(FileError::Other));
    header_written_ = true;

    frame_ = av_frame_alloc();
    packet_ = av_packet_alloc();
    if (!frame_ || !packet_) return fail(FileError::Other);
    frame_->format = enc_->pix_fmt;
    frame_->width = enc_->width;
    frame_->height = enc_->height;
    // The frame's buffers are allocated once and reused by every add(); av_frame_make_writable
    // copies them first if the encoder still holds a reference.
    if (av_frame_get_buffer(frame_, 0) < 0) return fail(FileError::Other);
    return {};
  }

  bool add(const QImage& picture, double time_s) override {
    // close() nulls enc_, so calls after a failure, finish() or cancel() stop here.
    if (error_ != FileError::None || !enc_ || picture.isNull()) return false;
    // Qt's RGB32 and ARGB32 lie in memory as B,G,R,A bytes on little-endian machines, which
    // matches AV_PIX_FMT_BGRA below; other formats are converted first.
    QImage rgb = picture.format() == QImage::Format_RGB32 || picture.format() == QImage::Format_ARGB32
                     ? picture
                     : picture.convertToFormat(QImage::Format_RGB32);
    // Premultiplied or not, the alpha is dropped: the pictures are opaque frames.
    sws_ = sws_getCachedContext(sws_, rgb.width(), rgb.height(), AV_PIX_FMT_BGRA, enc_->width, enc_->height,
                                enc_->pix_fmt, SWS_BICUBIC | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT, nullptr, nullptr,
                                nullptr);
    // sws_getCachedContext keeps the same context while the source size and format stay the same,
    // and builds a new one when a picture of another size arrives; this is how every picture is
    // scaled to the stored size.
    if (!sws_ || av_frame_make_writable(frame_) < 0) return fail_add(FileError::Other);
    // Packed BGRA has one plane; bytesPerLine is passed because rows may be padded beyond width*4.
    const uint8_t* src[4] = {rgb.constBits(), nullptr, nullptr, nullptr};
    const int src_stride[4] = {static_cast<int>(rgb.bytesPerLine()), 0, 0, 0};
    sws_scale(sws_, src, src_stride, 0, rgb.height(), frame_->data, frame_->linesize);

    // Seconds are rounded to ticks, e.g. 1/30 s at 90000 gives 3000; repeated times 1.0 and 1.0
    // become 90000 and 90001.
    long long pts = std::llround(time_s * settings_.time_base);
    if (have_pts_ && pts <= last_pts_) pts = last_pts_ + 1;
    // Each frame lasts until the next one: the file's last frame needs its duration,
    // or a player (and the edit list) drops it.
    if (have_pts_) durations_[last_pts_] = last_interval_ = pts - last_pts_;
    // For pts 0 then 3000, the line above stored durations_[0] = 3000 and last_interval_ = 3000;
    // this frame's own duration waits for the next add() or finish().
    last_pts_ = pts;
    have_pts_ = true;
    frame_->pts = pts;
    // The encoder may hold frames back, so drain() may write no packets or several for this one.
    if (avcodec_send_frame(enc_, frame_) < 0) return fail_add(FileError::Other);
    return drain();
  }

  WriteResult finish() override {
    if (error_ != FileError::None || !enc_) return {error_ != FileError::None ? error_ : FileError::Other};
    // The last frame lasts as long as the gap before it, or typical_ticks() when only one picture
    // was added.
    if (have_pts_) durations_[last_pts_] = last_interval_ > 0 ? last_interval_ : typical_ticks();
    // A null frame starts draining; drain() then returns at AVERROR_EOF once every held packet is
    // written.
    if (avcodec_send_frame(enc_, nullptr) < 0 || !drain()) return {error_ != FileError::None ? error_ : FileError::Other};
    if (av_write_trailer(fmt_) < 0) return fail(file_error_or(FileError::Other));
    header_written_ = false;
    // Flushing pushes the AVIO buffer's last bytes into the writer before its error is checked.
    avio_flush(avio_);
    if (file_->error() != FileError::None) return fail(file_->error());
    // commit() puts the file in place; close(true) then frees the FFmpeg objects without
    // cancelling the committed writer.
    const WriteResult committed = file_->commit();
    if (!committed) return fail(committed.error);
    close(true);
    return {};
  }

  void cancel() override { close(false); }

  FileError error() const override { return error_; }

 private:
  static int write_cb(void* opaque, uint8_t* buf, int size) {
    auto* self = static_cast<FfmpegVideoEncoder*>(opaque);
    // Returning AVERROR(EIO) makes the muxing call fail; file_error_or() later recovers the
    // writer's own error.
    return self->file_->write(reinterpret_cast<const char*>(buf), size) ? size : AVERROR(EIO);
  }

  static int64_t seek_cb(void* opaque, int64_t offset, int whence) {
    auto* self = static_cast<FfmpegVideoEncoder*>(opaque);
    AtomicFileWriter& f = *self->file_;
    // The size is where the writing has got to: the muxer only goes back to patch.
    if (whence & AVSEEK_SIZE) return self->written_end_ > f.pos() ? self->written_end_ : f.pos();
    // AVSEEK_FORCE is only a hint; it is masked off so that the comparisons below see the plain
    // SEEK_* value.
    whence &= ~AVSEEK_FORCE;
    // The end is saved before the position moves back: after 5000 bytes are written and a seek
    // goes to 32, written_end_ stays 5000.
    self->written_end_ = std::max<int64_t>(self->written_end_, f.pos());
    int64_t to = offset;
    if (whence == SEEK_CUR) to = f.pos() + offset;
    else if (whence == SEEK_END) to = self->written_end_ + offset;
    else if (whence != SEEK_SET) return -1;
    // On success the new absolute offset is returned, as AVIO expects.
    return f.seek(to) ? to : AVERROR(EIO);
  }

  // Sends the packets the encoder has ready to the file.
  bool drain() {
    // The loop runs until the encoder wants more input (EAGAIN) or is fully flushed (EOF); both
    // count as success.
    for (;;) {
      const int r = avcodec_receive_packet(enc_, packet_);
      if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
      if (r < 0) return fail_add(FileError::Other);
      // Packets leave in decode order, so each one is matched to its frame's duration by pts; used
      // entries are erased, so only frames still inside the encoder stay in the map.
      const auto known = durations_.find(packet_->pts);
      packet_->duration = known != durations_.end() ? known->second : typical_ticks();
      if (known != durations_.end()) durations_.erase(known);
      // Rescaling after the duration is set converts pts, dts and duration together.
      av_packet_rescale_ts(packet_, enc_->time_base, stream_->time_base);
      packet_->stream_index = stream_->index;
      const int w = av_interleaved_write_frame(fmt_, packet_);
      av_packet_unref(packet_);
      if (w < 0) return fail_add(file_error_or(FileError::Other));
    }
  }

  long long typical_ticks() const {
    // Ticks per frame at the typical rate, never below 1: 90000 / 30 = 3000, and 90000 / 29.97
    // rounds to 3003; the result is 1 when no rate is set.
    return settings_.frame_rate > 0 ? std::max(1LL, std::llround(settings_.time_base / settings_.frame_rate)) : 1;
  }

  FileError file_error_or(FileError other) const {
    return file_ && file_->error() != FileError::None ? file_->error() : other;
  }

  WriteResult fail(FileError e) {
    // Only the first error is kept; later ones do not replace it.
    if (error_ == FileError::None) error_ = e;
    close(false);
    return {error_};
  }
  bool fail_add(FileError e) {
    fail(e);
    return false;
  }

  void close(bool committed) {
    if (fmt_) {
      // The muxer is freed without a trailer; the temporary file goes with the writer.
      avformat_free_context(fmt_);
      fmt_ = nullptr;
      stream_ = nullptr;
    }
    if (avio_) {
      // avio_context_free does not free the buffer, so it is freed through avio_->buffer first.
      av_freep(&avio_->buffer);
      avio_context_free(&avio_);
    }
    if (enc_) avcodec_free_context(&enc_);
    if (frame_) av_frame_free(&frame_);
    if (packet_) av_packet_free(&packet_);
    if (sws_) {
      sws_freeContext(sws_);
      sws_ = nullptr;
    }
    // With committed true, the writer has already put the file in place, so it is only released.
    if (file_ && !committed) file_->cancel();
    file_.reset();
    header_written_ = false;
  }

  VideoEncoderSettings settings_;
  std::unique_ptr<AtomicFileWriter> file_;
  // The furthest byte offset reached, kept across backward seeks for AVSEEK_SIZE and SEEK_END.
  int64_t written_end_ = 0;
  AVFormatContext* fmt_ = nullptr;
  AVIOContext* avio_ = nullptr;
  AVCodecContext* enc_ = nullptr;
  AVStream* stream_ = nullptr;
  AVFrame* frame_ = nullptr;
  AVPacket* packet_ = nullptr;
  SwsContext* sws_ = nullptr;
  // last_pts_ is the previous frame's pts in ticks; last_interval_ is its gap from the frame
  // before, which finish() reuses as the final duration.
  long long last_pts_ = 0, last_interval_ = 0;
  std::map<long long, long long> durations_;  // ticks each frame lasts, by its time
  bool have_pts_ = false;
  bool header_written_ = false;
  FileError error_ = FileError::None;
};

// A test double: it records each picture and time in the shared log, writes one byte per picture
// through a real AtomicFileWriter, and fails once the log holds fail_after pictures.
class FakeVideoEncoder : public VideoEncoder {
 public:
  explicit FakeVideoEncoder(FakeEncoderLog& log) : log_(log) {}
  WriteResult open(const QString& path, const VideoEncoderSettings& settings) override {
    log_.path = path;
    log_.settings = settings;
    file_ = std::make_unique<AtomicFileWriter>(path);
    const WriteResult opened = file_->open();
    if (!opened) error_ = opened.error;
    return opened;
  }
  bool add(const QImage& picture, double time_s) override {
    if (error_ != FileError::None) return false;
    // A fail_after of 0 fails the first add() and -1 never fails; the failing picture is not
    // logged.
    if (log_.fail_after >= 0 && static_cast<int>(log_.pictures.size()) >= log_.fail_after) {
      error_ = log_.fail_error;
      file_->cancel();
      return false;
    }
    // copy() gives the log its own pixels, apart from the caller's image.
    log_.pictures.push_back(picture.copy());
    log_.times.push_back(time_s);
    return file_->write("x", 1);
  }
  WriteResult finish() override {
    if (error_ != FileError::None) return {error_};
    const WriteResult done = file_->commit();
    log_.finished = static_cast<bool>(done);
    return done;
  }
  void cancel() override {
    log_.cancelled = true;
    if (file_) file_->cancel();
  }
  FileError error() const override { return error_; }

 private:
  FakeEncoderLog& log_;
  std::unique_ptr<AtomicFileWriter> file_;
  FileError error_ = FileError::None;
};

// The slot is a function-local static, so it is built on first use.
BackendSlot<VideoEncoderMaker, VideoEncoderMaker>& maker_slot() {
  static BackendSlot<VideoEncoderMaker, VideoEncoderMaker> slot;
  return slot;
}

}  // namespace

std::unique_ptr<VideoEncoder> VideoEncoderMaker::make() { return std::make_unique<FfmpegVideoEncoder>(); }

std::unique_ptr<VideoEncoder> FakeVideoEncoderMaker::make() { return std::make_unique<FakeVideoEncoder>(log); }

std::unique_ptr<VideoEncoder> make_video_encoder() { return maker_slot().get().make(); }

std::unique_ptr<VideoEncoderMaker> set_video_encoder_maker(std::unique_ptr<VideoEncoderMaker> maker) {
  return maker_slot().install(std::move(maker));
}

}  // namespace zvk
