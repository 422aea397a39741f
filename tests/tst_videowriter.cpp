// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
// The recording writer: pictures and microphone sound into an AVI file that
// FFmpeg reads back with the expected streams, sizes, durations and sound.
#include "recording/StreamMuxer.h"
#include "recording/VideoWriter.h"
#include "sources/CaptureClock.h"
#include "support/FileMicrophone.h"
#include "support/MediaProbe.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/log.h>
}

#include <cmath>
#include <vector>

namespace {

// Four coloured quadrants, so that stretching, cropping and padding all show.
QImage QuadrantPicture(int nWidth, int nHeight)
{
    // WriteVideoFrame gets a pointer, a width and a height but no row length. With 32-bit pixels a
    // row is exactly 4 * nWidth bytes (1920 for a width of 480), so there is no row padding to
    // account for. A format with 3 bytes per pixel would be padded by QImage at some widths and
    // come out skewed.
    QImage image(nWidth, nHeight, QImage::Format_RGB32);
    const int cx = nWidth / 2, cy = nHeight / 2;
    for (int y = 0; y < nHeight; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < nWidth; ++x) {
            if (y < cy)
                line[x] = x < cx ? qRgb(220, 20, 20) : qRgb(20, 20, 220);
            else
                line[x] = x < cx ? qRgb(20, 200, 20) : qRgb(240, 240, 240);
        }
    }
    return image;
}

// The limit is 40 per channel because the pictures have been through YUV conversion and lossy
// H.264. Two different quadrants are still never taken for each other: red (220, 20, 20) and green
// (20, 200, 20), for example, are 200 and 180 apart.
bool Near(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) < 40 && std::abs(qGreen(a) - qGreen(b)) < 40
           && std::abs(qBlue(a) - qBlue(b)) < 40;
}

// Makes interleaved 16-bit stereo with the same 440 Hz sine in both channels; dAmplitude is the
// peak and has to fit into int16_t. llFirstFrame carries the phase from one buffer to the next:
// 1024 frames hold about 9.4 periods, so a buffer that started again at zero would put a click at
// every joint and disturb the measured level.
std::vector<int16_t> ToneBuffer(int nFrames, long long llFirstFrame, double dAmplitude)
{
    // One frame is a left and a right sample, so 1024 frames give 2048 values or 4096 bytes, the
    // buffer size that EncodeAudio accepts below.
    std::vector<int16_t> samples(static_cast<size_t>(nFrames) * 2);
    for (int i = 0; i < nFrames; ++i) {
        const double t = static_cast<double>(llFirstFrame + i) / 48000.0;
        const auto v = static_cast<int16_t>(std::lround(dAmplitude * std::sin(2 * M_PI * 440.0 * t)));
        samples[2 * i] = v;
        samples[2 * i + 1] = v;
    }
    return samples;
}

// Returns the first stream with that codec name, or null if there is none, so callers check the
// result before using it. It serves the transport stream test, which does not rely on stream
// order; the AVI tests take stream 0 as sound and stream 1 as video.
const MediaProbe::Stream* FindCodec(const MediaProbe& probe, const QString& codec)
{
    for (const auto& s : probe.Streams()) {
        if (s.strCodec == codec)
            return &s;
    }
    return nullptr;
}

} // namespace

// Qt Test runs the private slots in the order they are declared and calls a slot once for each row
// of its _data partner. The tests share nothing but the folder below, and rows that use a fixed
// file name write over the file of the row before.
class TestVideoWriter : public QObject
{
    Q_OBJECT

private slots:
    // The log level is global to the process, so this one call also quiets the FFmpeg code inside
    // the writer, the muxer and the probe. Errors still show.
    void initTestCase() { av_log_set_level(AV_LOG_ERROR); }
    void writesEveryPictureAtTheFrameRate_data();
    void writesEveryPictureAtTheFrameRate();
    void recordsTheMicrophone();
    void picturesKeepTheirPlaceInTime();
    void takesOnlyWholeAudioFrames();
    void audioEncoderIsTheOneNamed_data();
    void audioEncoderIsTheOneNamed();
    void neverChoosesAHardwareEncoder_data();
    void neverChoosesAHardwareEncoder();
    void failedOpenLeavesNothingAndIgnoresLaterCalls_data();
    void failedOpenLeavesNothingAndIgnoresLaterCalls();
    void fallsBackToTransportStream();

private:
    // The X's are replaced by random characters, so parallel runs do not meet. The folder and all
    // recordings in it are removed when the test object is destroyed.
    QTemporaryDir m_dir {QDir::tempPath() + QStringLiteral("/tst_videowriter-XXXXXX")};
};

void TestVideoWriter::writesEveryPictureAtTheFrameRate_data()
{
    QTest::addColumn<int>("fps");
    QTest::addColumn<int>("pictures");
    QTest::addColumn<QSize>("input");
    QTest::addColumn<QSize>("later"); // size of the second half of the pictures
    QTest::addColumn<QSize>("output");

    // Every row lasts two seconds (40 / 20, 50 / 25, 20 / 10), so the rows differ in rate and
    // shape and not in length.
    QTest::newRow("40 at 20 fps, 640x480 stretched to 1280x720")
        << 20 << 40 << QSize(640, 480) << QSize(640, 480) << QSize(1280, 720);
    // The picture size changes after 25 of the 50 pictures, while the recording is running. The
    // output size must stay as it was opened.
    QTest::newRow("50 at 25 fps, 1920x1080 shrunk, then 800x600")
        << 25 << 50 << QSize(1920, 1080) << QSize(800, 600) << QSize(1280, 720);
    QTest::newRow("20 at 10 fps, rotated 480x640 into 640x480")
        << 10 << 20 << QSize(480, 640) << QSize(480, 640) << QSize(640, 480);
}

// The video timestamp counts pictures: the duration is pictures / frame rate
// however fast they were written (here as fast as the encoder goes).
void TestVideoWriter::writesEveryPictureAtTheFrameRate()
{
    QFETCH(int, fps);
    QFETCH(int, pictures);
    QFETCH(QSize, input);
    QFETCH(QSize, later);
    QFETCH(QSize, output);

    // The microphone has to be there before Open, which fails with NoMicrophone otherwise.
    FileMicrophone mic;
    QVERIFY(mic.IsValid());
    // The row's name makes the file name unique for each row. The replacement works on the file
    // name only, so a space in the folder's path stays as it is.
    const QString path = m_dir.filePath(QStringLiteral("frames-%1.avi").arg(QTest::currentDataTag()).replace(' ', '_'));
    VideoWriter writer;
    QVERIFY(writer.Open(QFile::encodeName(path).toStdString(), output.width(), output.height(), fps, 1024, 48000));
    const QImage first = QuadrantPicture(input.width(), input.height());
    const QImage second = QuadrantPicture(later.width(), later.height());
    // No capture time is passed, so each call takes the next place in the video, however fast the
    // loop runs.
    for (int i = 0; i < pictures; ++i) {
        const QImage& image = i < pictures / 2 ? first : second;
        writer.WriteVideoFrame(image.constBits(), image.width(), image.height());
    }
    // The file is read back only after Close, because the count below must include pictures the
    // encoder still held back.
    writer.Close();

    MediaProbe probe(path);
    QVERIFY(probe.IsOpen());
    QCOMPARE(probe.FormatName(), QStringLiteral("avi"));
    QCOMPARE(probe.Streams().size(), 2);
    const MediaProbe::Stream& audio = probe.Streams()[0];
    const MediaProbe::Stream& video = probe.Streams()[1];
    QCOMPARE(audio.strCodec, QStringLiteral("aac"));
    QCOMPARE(audio.nSampleRate, 48000);
    QCOMPARE(audio.nChannels, 2);
    QCOMPARE(video.strCodec, QStringLiteral("h264"));
    QCOMPARE(video.nProfile, FF_PROFILE_H264_MAIN);
    QCOMPARE(video.dFrameRate, static_cast<double>(fps));
    QCOMPARE(QSize(video.nWidth, video.nHeight), output);
    QCOMPARE(video.nDecodeErrors, 0);
    QCOMPARE(video.llFrames, static_cast<long long>(pictures));
    // The cast comes before the division, which would otherwise drop the fraction for rates that
    // do not divide evenly.
    QCOMPARE(video.dDurationSeconds, static_cast<double>(pictures) / fps);

    // Stretched to fill the output, neither cropped nor padded.
    const QImage& picture = probe.FirstPicture();
    QCOMPARE(picture.size(), output);
    // The probes keep 8 pixels away from the edges and from the centre lines, where scaling and
    // compression mix neighbouring colours. For 1280x720 the inner ones include (632, 352) and
    // (648, 368). Bars beside a 640x480 picture would be 160 pixels wide and cover the corner
    // probe at (8, 8).
    const int w = output.width(), h = output.height(), m = 8;
    QVERIFY(Near(picture.pixel(m, m), qRgb(220, 20, 20)));
    QVERIFY(Near(picture.pixel(w / 2 - m, h / 2 - m), qRgb(220, 20, 20)));
    QVERIFY(Near(picture.pixel(w / 2 + m, h / 2 - m), qRgb(20, 20, 220)));
    QVERIFY(Near(picture.pixel(w - m, m), qRgb(20, 20, 220)));
    QVERIFY(Near(picture.pixel(w / 2 - m, h / 2 + m), qRgb(20, 200, 20)));
    QVERIFY(Near(picture.pixel(m, h - m), qRgb(20, 200, 20)));
    QVERIFY(Near(picture.pixel(w - m, h - m), qRgb(240, 240, 240)));
}

// Sound from the (file-backed) default microphone reaches the file as AAC that
// decodes back to the tone that was captured.
void TestVideoWriter::recordsTheMicrophone()
{
    FileMicrophone mic;
    QVERIFY(mic.IsValid());
    const QString path = m_dir.filePath(QStringLiteral("microphone.avi"));
    VideoWriter writer;
    QVERIFY(writer.Open(QFile::encodeName(path).toStdString(), 320, 240, 20, 512, 48000));
    const QImage picture = QuadrantPicture(320, 240);
    // Half a second of sound; pictures keep the interleaver moving meanwhile.
    QTRY_VERIFY_WITH_TIMEOUT(
        (writer.WriteVideoFrame(picture.constBits(), 320, 240), writer.AudioSamplesWritten() >= 24000), 20000);
    // Sound is counted in whole AAC frames of 1024 samples per channel. The wait for 24000
    // therefore ends at 24576 (24 * 1024) at the earliest, as 23 frames are only 23552.
    QCOMPARE(writer.AudioSamplesWritten() % 1024, 0);
    // Read before Close, so it is a lower bound: whatever the encoder adds at the end can only
    // make the decoded sound longer.
    const long long llCaptured = writer.AudioSamplesWritten();
    writer.Close();

    MediaProbe probe(path);
    QVERIFY(probe.IsOpen());
    QCOMPARE(probe.Streams().size(), 2);
    const MediaProbe::Stream& audio = probe.Streams()[0];
    QCOMPARE(audio.strCodec, QStringLiteral("aac"));
    QCOMPARE(audio.nDecodeErrors, 0);
    QVERIFY2(audio.llFrames >= llCaptured, qPrintable(QString::number(audio.llFrames)));
    // The RMS of a sine is its peak divided by the square root of two, and dividing by 32768
    // brings 16-bit samples to a full scale of 1.
    const double expectedRms = FileMicrophone::kToneAmplitude / 32768.0 / std::sqrt(2.0);
    // The sound starts when the microphone's first block was captured, which
    // on a busy machine may be a good part of the half second after the
    // recording began: the level is that of the sound itself.
    QVERIFY2(std::abs(audio.dSoundRms - expectedRms) < 0.15 * expectedRms,
             qPrintable(QStringLiteral("rms %1, expected %2").arg(audio.dSoundRms).arg(expectedRms)));
    // This bound is looser to leave room for silence ahead of the sound. A stretch in which the
    // tone fills only a quarter of the time has half the tone's RMS.
    QVERIFY(audio.dAudioRms > 0.5 * expectedRms);
}

// Pictures are placed by their capture times: after a gap (the camera
// stalled, the encoder fell behind) the later pictures keep their place in
// time, and the file plays the last picture meanwhile.
void TestVideoWriter::picturesKeepTheirPlaceInTime()
{
    FileMicrophone mic;
    QVERIFY(mic.IsValid());
    const QString path = m_dir.filePath(QStringLiteral("gap.avi"));
    VideoWriter writer;
    QVERIFY(writer.Open(QFile::encodeName(path).toStdString(), 320, 240, 20, 512, 48000));
    const QImage picture = QuadrantPicture(320, 240);
    // Starting two seconds back keeps all capture times in the past: the last one is llStart +
    // 1.45 s, still more than half a second ago.
    const int64_t llStart = CaptureClock::NowUs() - 2000000;
    // 50000 us is one picture interval at 20 fps, so i is the picture's place in the video. Places
    // 0 to 9 are filled here and 25 to 29 below, which leaves a gap of 15.
    for (int i = 0; i < 10; ++i)
        writer.WriteVideoFrame(picture.constBits(), 320, 240, llStart + i * 50000);
    for (int i = 25; i < 30; ++i)
        writer.WriteVideoFrame(picture.constBits(), 320, 240, llStart + i * 50000);
    // The writer counts places in time and not calls: the last picture has place 29, which makes
    // 30. The file itself holds just the 15 pictures handed over, as the probe confirms below.
    QCOMPARE(writer.VideoFramesWritten(), 30LL);
    QVERIFY(writer.Close());

    MediaProbe probe(path);
    QVERIFY(probe.IsOpen());
    const MediaProbe::Stream& video = probe.Streams()[1];
    QCOMPARE(video.nDecodeErrors, 0);
    QCOMPARE(video.llFrames, 15LL);
    QCOMPARE(video.dDurationSeconds, 1.5); // all 30 picture times, the gap included
    // The sound lasts as long as the pictures.
    QVERIFY2(std::abs(probe.Streams()[0].dDurationSeconds - 1.5) <= 1.0 / 20,
             qPrintable(QString::number(probe.Streams()[0].dDurationSeconds)));
}

void TestVideoWriter::takesOnlyWholeAudioFrames()
{
    const QString path = m_dir.filePath(QStringLiteral("audio.avi"));
    // The muxer is driven directly here, without a microphone or a writer. Its order of calls is:
    // add the streams, write the header, encode, finish.
    StreamMuxer muxer(QFile::encodeName(path).toStdString(), "avi", "9.0");
    QVERIFY(muxer.IsOpen());
    AudioStreamSettings settings;
    QVERIFY(muxer.AddAudioStream(settings, "aac"));
    QCOMPARE(QString::fromStdString(muxer.AudioEncoderName()), QStringLiteral("aac"));
    // 1024 samples * 2 channels * 2 bytes.
    QCOMPARE(muxer.AudioFrameBytes(), 4096);
    QVERIFY(muxer.WriteHeader());

    const double amplitude = 10000.0;
    const int buffers = 60;
    for (int i = 0; i < buffers; ++i) {
        const std::vector<int16_t> tone = ToneBuffer(1024, 1024LL * i, amplitude);
        const auto* bytes = reinterpret_cast<const uint8_t*>(tone.data());
        // Half a frame, and then a frame that lacks a single stereo sample of 4 bytes. Both must
        // be refused without moving the sample count, or the sound after them would shift in time.
        QVERIFY(!muxer.EncodeAudio(bytes, 2048));
        QVERIFY(!muxer.EncodeAudio(bytes, 4092));
        QCOMPARE(muxer.AudioSamples(), 1024LL * i);
        QVERIFY(muxer.EncodeAudio(bytes, 4096));
        QCOMPARE(muxer.AudioSamples(), 1024LL * (i + 1));
    }
    // Two whole frames in one call are refused as well, so a caller has to split its sound into
    // pieces of AudioFrameBytes(). A null buffer is refused even with the right size.
    const std::vector<int16_t> big = ToneBuffer(2048, 0, amplitude);
    QVERIFY(!muxer.EncodeAudio(reinterpret_cast<const uint8_t*>(big.data()), 8192));
    QVERIFY(!muxer.EncodeAudio(nullptr, 4096));
    muxer.Finish();

    MediaProbe probe(path);
    QVERIFY(probe.IsOpen());
    QCOMPARE(probe.Streams().size(), 1);
    const MediaProbe::Stream& audio = probe.Streams()[0];
    QCOMPARE(audio.strCodec, QStringLiteral("aac"));
    QCOMPARE(audio.nDecodeErrors, 0);
    // The encoder adds at most one frame of priming and one of padding.
    QVERIFY2(audio.llFrames >= 1024LL * buffers && audio.llFrames <= 1024LL * (buffers + 2),
             qPrintable(QString::number(audio.llFrames)));
    // 10000 / 32768 / 1.414 is about 0.216, so levels from about 0.183 to 0.248 pass. Two silent
    // frames among 62 would lower the level by less than 2 percent.
    const double expectedRms = amplitude / 32768.0 / std::sqrt(2.0);
    QVERIFY2(std::abs(audio.dAudioRms - expectedRms) < 0.15 * expectedRms,
             qPrintable(QStringLiteral("rms %1, expected %2").arg(audio.dAudioRms).arg(expectedRms)));
}

void TestVideoWriter::neverChoosesAHardwareEncoder_data()
{
    QTest::addColumn<QString>("requested");
    QTest::newRow("Quick Sync") << QStringLiteral("h264_qsv");
    QTest::newRow("VAAPI") << QStringLiteral("h264_vaapi");
    QTest::newRow("NVENC") << QStringLiteral("h264_nvenc");
    QTest::newRow("OpenMAX") << QStringLiteral("h264_omx");
    QTest::newRow("x264") << QStringLiteral("libx264");
    QTest::newRow("unknown name") << QStringLiteral("no_such_encoder");
}

// Debian's FFmpeg carries h264_qsv and friends; their presence must neither
// stop a recording nor get one of them chosen.
void TestVideoWriter::neverChoosesAHardwareEncoder()
{
    QFETCH(QString, requested);
    // The lookup gives null when this FFmpeg was built without the encoder. The check of
    // IsHardwareEncoder is then left out, and the row still tests the choice made below.
    const AVCodec* hardware = avcodec_find_encoder_by_name(requested.toLatin1().constData());
    if (hardware && requested != QLatin1String("libx264"))
        QVERIFY(StreamMuxer::IsHardwareEncoder(hardware));

    const QString path = m_dir.filePath(QStringLiteral("encoder.avi"));
    StreamMuxer muxer(QFile::encodeName(path).toStdString(), "avi", "9.0");
    VideoStreamSettings settings;
    settings.nWidth = 320;
    settings.nHeight = 240;
    QVERIFY(muxer.AddVideoStream(settings, requested.toStdString()));
    // The same answer is expected in every row: for a hardware encoder that exists, for one that
    // does not, and for a name nobody knows.
    QCOMPARE(QString::fromStdString(muxer.VideoEncoderName()), QStringLiteral("libx264"));
    QVERIFY(!StreamMuxer::IsHardwareEncoder(avcodec_find_encoder_by_name("libx264")));
}

void TestVideoWriter::failedOpenLeavesNothingAndIgnoresLaterCalls_data()
{
    QTest::addColumn<bool>("microphone");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QSize>("size");
    // The enum travels as an int, because a column's type has to be known to Qt's meta-type
    // system.
    QTest::addColumn<int>("error");

    // Nothing creates the folder "missing", so the file cannot be created although the microphone
    // and the size are in order.
    QTest::newRow("folder missing") << true << QStringLiteral("missing/rec.avi") << QSize(1280, 720)
                                    << int(VideoWriter::OpenError::FileNotCreated);
    QTest::newRow("no microphone") << false << QStringLiteral("nomic.avi") << QSize(1280, 720)
                                   << int(VideoWriter::OpenError::NoMicrophone);
    // Microphone and path are good here, which leaves the empty picture size as the only reason to
    // fail.
    QTest::newRow("no picture size yet") << true << QStringLiteral("empty.avi") << QSize(0, 0)
                                         << int(VideoWriter::OpenError::NoVideoEncoder);
}

void TestVideoWriter::failedOpenLeavesNothingAndIgnoresLaterCalls()
{
    QFETCH(bool, microphone);
    QFETCH(QString, file);
    QFETCH(QSize, size);
    QFETCH(int, error);

    FileMicrophone mic(microphone ? FileMicrophone::Kind::Present : FileMicrophone::Kind::Absent);
    QVERIFY(mic.IsValid());
    const QString path = m_dir.filePath(file);
    VideoWriter writer;
    QVERIFY(!writer.Open(QFile::encodeName(path).toStdString(), size.width(), size.height(), 20, 1024, 48000));
    QCOMPARE(int(writer.LastError()), error);
    QVERIFY(!writer.IsOpen());
    QVERIFY(!QFile::exists(path));

    // Picture and sound are well formed (the sound is one whole frame of 4096 bytes), so nothing
    // but the failed Open can be the reason that the counters stay at zero.
    const QImage picture = QuadrantPicture(64, 48);
    const std::vector<int16_t> tone = ToneBuffer(1024, 0, 1000);
    writer.WriteVideoFrame(picture.constBits(), 64, 48);
    writer.WriteAudioFrame(reinterpret_cast<const uint8_t*>(tone.data()), 4096);
    writer.Close();
    QCOMPARE(writer.VideoFramesWritten(), 0LL);
    QCOMPARE(writer.AudioSamplesWritten(), 0LL);
    // Checked a second time, since a write or Close after the failure could have created the file.
    QVERIFY(!QFile::exists(path));
}

// The sound is encoded by the encoder asked for; a name that is not an
// audio encoder is refused, not silently replaced by another.
void TestVideoWriter::audioEncoderIsTheOneNamed_data()
{
    QTest::addColumn<QString>("encoder");
    QTest::addColumn<bool>("added");
    QTest::newRow("FFmpeg's AAC") << "aac" << true;
    QTest::newRow("misspelt") << "fdk_acc" << false;
    // This encoder exists but makes video, so finding the name is not enough: the kind of encoder
    // has to be checked too.
    QTest::newRow("a video encoder") << "libx264" << false;
}

void TestVideoWriter::audioEncoderIsTheOneNamed()
{
    QFETCH(QString, encoder);
    QFETCH(bool, added);
    StreamMuxer muxer(QFile::encodeName(m_dir.filePath(QStringLiteral("named.avi"))).toStdString(), "avi", "9.0");
    QVERIFY(muxer.IsOpen());
    QCOMPARE(muxer.AddAudioStream(AudioStreamSettings(), encoder.toStdString()), added);
    // After a refusal the muxer must not report the name it was asked for.
    QCOMPARE(QString::fromStdString(muxer.AudioEncoderName()), added ? encoder : QString());
}

// Without the named container the file becomes an MPEG transport stream,
// where the stream ids are the packet identifiers.
void TestVideoWriter::fallsBackToTransportStream()
{
    const QString path = m_dir.filePath(QStringLiteral("fallback.avi"));
    // The file name ends in .avi, yet the result is a transport stream: the extension does not
    // decide the container.
    StreamMuxer muxer(QFile::encodeName(path).toStdString(), "no-such-container", "9.0");
    QVERIFY(muxer.IsOpen());
    QCOMPARE(QString::fromStdString(muxer.Format()), QStringLiteral("mpegts"));
    QVERIFY(muxer.AddAudioStream(AudioStreamSettings(), "aac"));
    VideoStreamSettings video;
    video.nWidth = 320;
    video.nHeight = 240;
    QVERIFY(muxer.AddVideoStream(video, "libx264"));
    QVERIFY(muxer.WriteHeader());
    const QImage picture = QuadrantPicture(320, 240);
    // Sound and pictures are handed over in turn. The tone runs on from buffer to buffer through
    // its first frame, 1024 * i.
    for (int i = 0; i < 20; ++i) {
        const std::vector<int16_t> tone = ToneBuffer(1024, 1024LL * i, 5000);
        QVERIFY(muxer.EncodeAudio(reinterpret_cast<const uint8_t*>(tone.data()), 4096));
        QVERIFY(muxer.EncodeVideo(picture.constBits(), 320, 240));
    }
    muxer.Finish();

    MediaProbe probe(path);
    QVERIFY(probe.IsOpen());
    QCOMPARE(probe.FormatName(), QStringLiteral("mpegts"));
    const MediaProbe::Stream* audio = FindCodec(probe, QStringLiteral("aac"));
    const MediaProbe::Stream* video2 = FindCodec(probe, QStringLiteral("h264"));
    QVERIFY(audio && video2);
    QCOMPARE(audio->nId, StreamMuxer::kAudioStreamId);
    QCOMPARE(video2->nId, StreamMuxer::kVideoStreamId);
    QCOMPARE(video2->llFrames, 20LL);
}

// QImage needs no GUI application, so the test runs with a plain QCoreApplication and without a
// display.
QTEST_GUILESS_MAIN(TestVideoWriter)
#include "tst_videowriter.moc"
