// The seeds of the fuzz programs of the file readers: one small valid image
// of each format, written by the program's writers or the tests' builders
// and kept in fixtures/ (QALTO_WRITE_FIXTURES=1 writes them anew);
// fuzz/CMakeLists.txt names each program's seeds. Each seed must read with
// the reader its program calls: a fuzzer that starts from files its reader
// refuses at the first check never reaches the decoder.
#include "mar_fixture.hpp"
#include "text_builders.hpp"
#include "tiff_fixture.hpp"

#include "fio/formats/fio_adsc_fuji.hpp"
#include "fio/formats/fio_bruker.hpp"
#include "fio/fio_front_rows.hpp"
#include "frame_readers.hpp"

#include <cstdlib>
#include <filesystem>
#include <functional>

namespace {

using fiotest::Bytes;

// Builds the fixtures directory from QALTO_SOURCE_DIR, so the committed seeds are found in the
// source tree, not the build tree.
std::string fixture_dir()
{
    return std::string(QALTO_SOURCE_DIR) + "/tests/fio/fixtures";
}

// Size of the seed images: 8 columns by 6 rows, 48 pixels.
constexpr int NX = 8, NY = 6;

// The test image: values that need codes of several lengths.
std::vector<float> image(int xm, int ym)
{
    // Pixel (x, y), counted from 1, sits at (x - 1) + (y - 1) * xm, so rows are stored one after
    // another. For example, (1, 1) gives ((37 + 101) % 300) * 7 = 966 and (2, 1) gives 1225; no
    // value exceeds 299 * 7 = 2093.
    std::vector<float> v(static_cast<std::size_t>(xm * ym));
    for (int y = 1; y <= ym; ++y)
        for (int x = 1; x <= xm; ++x)
            v[static_cast<std::size_t>((x - 1) + (y - 1) * xm)] = static_cast<float>(((x * 37 + y * 101) % 300) * 7);
    return v;
}

// Writes the low WIDTH bytes of V at offset AT, most significant first when BIG. The buffer is
// first grown with zeros if too short, so any gap before AT reads as zero. For example, put(b, 4,
// 200, 2, false) stores 200 then 0 at offsets 4 and 5.
void put(Bytes& b, std::size_t at, std::uint32_t v, int width, bool big)
{
    if (b.size() < at + static_cast<std::size_t>(width)) b.resize(at + static_cast<std::size_t>(width), 0);
    for (int i = 0; i < width; ++i)
        b[at + static_cast<std::size_t>(big ? width - 1 - i : i)] = static_cast<unsigned char>(v >> (8 * i));
}

// Pixel values of the hand-built frames, file order.
void append_pixels(Bytes& b, int width, bool big)
{
    const std::vector<float> v = image(NX, NY);
    // Each pixel is appended at the current end, so the 48 values follow whatever header is
    // already in B: 96 bytes at width 2. The values are whole numbers, so the cast loses nothing.
    for (float f : v) put(b, b.size(), static_cast<std::uint32_t>(f), width, big);
}

// Cuts or pads TEXT with spaces to exactly 80 characters, the fixed line length of the Bruker
// header below.
Bytes line80(const std::string& text)
{
    std::string s = text.substr(0, 80);
    s.resize(80, ' ');
    return fiotest::to_bytes(s);
}

// A seed written by one of the program's writers: WRITE gets the path.
Bytes written(const qtest::TempDir& dir, const std::string& name, const std::function<void(const std::string&)>& write)
{
    // The writer is given a path inside the test's temporary directory, and the seed is whatever
    // bytes it left there.
    const std::string path = dir.file(name);
    write(path);
    return fiotest::read_bytes(path);
}

// NAME is both the fixture's file name and the copy's name in the temporary directory. MAKE builds
// the seed's bytes, and READS must accept the committed file.
struct Seed {
    std::string name;
    std::function<Bytes(const qtest::TempDir&)> make;
    // Reads the seed at the path as its fuzz program does; true when read.
    std::function<bool(const std::string&, std::int32_t&)> reads;
};

bool read_by(FioInputReader reader, const std::string& path, std::int32_t& status, const std::string& answers = "")
{
    // The 40 by 30 arrays are larger than every seed image. ANSWERS is fed to the reader's
    // prompts, empty by default.
    const fiotest::FrameRead r = fiotest::read_frame(reader, 40, 30, path, status, answers);
    // A read counts only when status and retstat both report success and at least one column and
    // one row came back.
    return status == STATUS_GOOD && r.retstat == 0 && r.xnum >= 1 && r.ynum >= 1;
}

std::vector<Seed> seeds()
{
    // DATA and AXIS are captured by value in the [=] lambdas because those lambdas outlive this
    // call. The inner [&] lambdas refer to those copies only while WRITE runs.
    const std::vector<float> data = image(NX, NY);
    std::vector<float> axis(NX);
    // Axis values are pixel centres: 0.5, 1.5, ... 7.5. The same array serves as the Y axis, and
    // its first 6 entries cover the rows.
    for (int i = 0; i < NX; ++i) axis[static_cast<std::size_t>(i)] = static_cast<float>(i) + 0.5f;
    return {
        {"seed_8x6.qto",
         [=](const qtest::TempDir& dir) {
             return written(dir, "s.qto", [&](const std::string& path) {
                 // The writer prompts for the file name: Answers supplies the path, and
                 // TerminalCapture keeps the prompts out of the test output.
                 qtest::Answers input(path + "\n");
                 qtest::TerminalCapture capture;
                 int retstat = 0;
                 std::int32_t status = STATUS_GOOD;
                 fio_out_qalto(false, "", NX, NY, 1, 1, NX, NY, axis.data(), axis.data(), data.data(), nullptr,
                               "Seed", "X", "Y", "Z", false, 1.0e-4f, 1.0e-4f, retstat, status);
             });
         },
         [](const std::string& path, std::int32_t& status) {
             return read_by(fio_full_reader<fio_in_qalto>, path, status);
         }},
        {"seed_8x6.cdd",
         [=](const qtest::TempDir& dir) {
             return written(dir, "s.cdd", [&](const std::string& path) {
                 qtest::Answers input(path + "\n");
                 qtest::TerminalCapture capture;
                 std::int32_t status = STATUS_GOOD;
                 fio_out_cdd(NX, NY, 1, 1, NX, NY, data.data(), "Seed", status);
             });
         },
         [](const std::string& path, std::int32_t& status) { return read_by(fio_read_cdd, path, status, path + "\n"); }},
        {"seed_8x6.huf",
         [=](const qtest::TempDir& dir) {
             return written(dir, "s.huf", [&](const std::string& path) {
                 // Answers in the order the Huffman writer asks: file name, predictor 3, mode 0.
                 qtest::Answers input(path + "\n3\n0\n");
                 qtest::TerminalCapture capture;
                 int retstat = 0;
                 std::int32_t status = STATUS_GOOD;
                 fio_out_huffman(false, "", NX, NY, 1, 1, NX, NY, axis.data(), axis.data(), data.data(), "Seed", "",
                                 "", "", retstat, status);
             });
         },
         [](const std::string& path, std::int32_t& status) {
             return read_by(fio_read_huffman, path, status, path + "\n");
         }},
        {"seed_33x2.msk",
         [](const qtest::TempDir& dir) {
             return written(dir, "s.msk", [](const std::string& path) {
                 std::vector<MaskByte> mask(33 * 2);
                 // Every third byte of the 66 is set (1 0 0 1 0 0 ...), so the reader check can
                 // tell the first two bytes apart.
                 for (std::size_t i = 0; i < mask.size(); ++i) mask[i] = (i % 3 == 0) ? 1 : 0;
                 std::string name = path;
                 qtest::Answers input(path + "\n");
                 qtest::TerminalCapture capture;
                 int retstat = 0;
                 std::int32_t status = STATUS_GOOD;
                 fio_out_mask(false, 33, 2, 33, 2, name, retstat, mask.data(), status);
             });
         },
         [](const std::string& path, std::int32_t& status) {
             std::vector<MaskByte> mask(100 * 20, 0);
             std::string name = path;
             // Starts at -1, so a true result needs the reader to set retstat to 0 itself.
             int retstat = -1;
             qtest::Answers input(path + "\n");
             qtest::TerminalCapture capture;
             fio_in_mask(false, 100, 20, 33, 2, name, retstat, mask.data(), status);
             // The arrays are 100 by 20 while the mask is 33 by 2, so only the leading bytes are
             // checked against the written pattern 1, 0.
             return retstat == 0 && mask[0] == 1 && mask[1] == 0;
         }},
        {"seed_4x3.tif", [](const qtest::TempDir&) { return tifftest::build_tiff(tifftest::TiffLayout{}); },
         [](const std::string& path, std::int32_t& status) { return read_by(fio_read_tiff, path, status); }},
        {"seed_8x6.001",
         [](const qtest::TempDir&) {
             Bytes b;
             // Six 80-byte header lines plus a seventh holding one \x1a character come to 560
             // bytes. HDRBLKS:2 matches the resize to 2 * 512 below.
             for (const char* line : {"FORMAT :        86", "HDRBLKS:2", "NOVERFL:0", "NPIXELB:2", "NROWS  :6",
                                      "NCOLS  :8"})
                 fiotest::append(b, line80(line));
             fiotest::append(b, line80(std::string(1, '\x1a')));
             // Fills the rest of the two 512-byte blocks with '.', so the pixels start at offset
             // 1024.
             b.resize(2 * 512, '.');
             // Two-byte little-endian pixels, as NPIXELB:2 states.
             append_pixels(b, 2, false);
             return b;
         },
         [](const std::string& path, std::int32_t& status) {
             return read_by(fio_full_reader<fio_in_bruker>, path, status);
         }},
        {"seed_8x6_adsc.img",
         [](const qtest::TempDir&) {
             std::string header = "{\nHEADER_BYTES=  512;\nDIM=2;\nBYTE_ORDER=little_endian;\nTYPE=unsigned_short;\n"
                                  "SIZE1=8;\nSIZE2=6;\n}\n";
             // Spaces pad the header to the 512 bytes that HEADER_BYTES declares; the
             // unsigned_short pixels then start at offset 512.
             header.resize(512, ' ');
             Bytes b = fiotest::to_bytes(header);
             append_pixels(b, 2, false);
             return b;
         },
         [](const std::string& path, std::int32_t& status) {
             return read_by(fio_full_reader<fio_in_adsc>, path, status);
         }},
        {"seed_8x6.pmi",
         [](const qtest::TempDir&) {
             Bytes b(200, 0);
             // Two-byte little-endian fields in a zeroed 200-byte header. The value 200 at offset
             // 4 equals the header's own length, the sizes sit at 12 and 14, and the pixels begin
             // at 200.
             put(b, 4, 200, 2, false);
             put(b, 12, NX, 2, false);
             put(b, 14, NY, 2, false);
             put(b, 170, 1, 2, false);
             append_pixels(b, 2, false);
             return b;
         },
         [](const std::string& path, std::int32_t& status) { return read_by(fio_read_photometrics, path, status); }},
        {"seed_8x6.osc",
         [](const qtest::TempDir&) {
             Bytes b(1024, 0);
             // Four-byte big-endian fields in a zeroed 1024-byte header, with 1024 at offset 784
             // equal to where the pixels start. The resize below changes nothing, since every put
             // stays inside 1024 bytes.
             put(b, 768, NX, 4, true);
             put(b, 772, NY, 4, true);
             put(b, 784, 1024, 4, true);
             put(b, 800, 8, 4, true);
             b.resize(1024, 0);
             // Pixels here are big-endian, matching the header fields.
             append_pixels(b, 2, true);
             return b;
         },
         [](const std::string& path, std::int32_t& status) {
             return read_by(fio_full_reader<fio_in_raxis>, path, status);
         }},
        {"seed_8x6.mar3450",
         [](const qtest::TempDir&) {
             marfix::Mar345File f;
             f.x = NX;
             f.y = NY;
             // The Mar345 builder takes integer values, which image() already produces.
             for (float v : image(NX, NY)) f.values.push_back(static_cast<int>(v));
             return f.bytes();
         },
         [](const std::string& path, std::int32_t& status) { return read_by(fio_read_mar, path, status); }},
        {"seed_3x2.info",
         // Read as the ".info" header of itself, which gives the image's
         // sizes, 3 by 2: its pixels are then the header's first bytes.
         [](const qtest::TempDir&) {
             return fiotest::to_bytes("Name of binary file containing image data = seed\n"
                                      "Number of pixels (horizontal/vertical) =          3         2\n"
                                      "Integer data: Number of bytes per pixel =  1 (unsigned)\n"
                                      "The data has been written in \"little endian\" format. (Normal for VAX/PCs)\n"
                                      "Nominal horizontal pixel size =       50.000 (microns)\n"
                                      "Nominal vertical pixel size   =       75.000 (microns)\n"
                                      "Pixel number of first output pixel (pixel offsets) =          1         1\n"
                                      "Title = Seed\nX-axis label = X\nY-axis label = Y\nZ-axis label = Z\n"
                                      "Input data value scaled to lowest file value  =  0.0000000E+00\n"
                                      "Input data value scaled to highest file value =  2.5500000E+02\n");
         },
         [](const std::string& path, std::int32_t& status) {
             // The reader looks for the header under the image name plus ".info", so a copy of the
             // seed is placed there.
             const std::string copy = path + ".info";
             std::filesystem::copy_file(path, copy, std::filesystem::copy_options::overwrite_existing);
             // As the fuzz program asks: the keyboard form, every default taken.
             std::vector<float> array(40 * 30), x_axis(40), y_axis(30);
             std::string name = path, title, xl, yl, zl;
             bool variances_exist = false;
             int retstat = -1, xn = 0, yn = 0;
             float xp = 0, yp = 0, overload = 0;
             {
                 // The file name followed by five empty answers takes the default at every further
                 // prompt.
                 qtest::Answers input(path + "\n\n\n\n\n\n");
                 qtest::TerminalCapture capture;
                 fio_in_binary(false, true, 40, 30, variances_exist, name, retstat, xn, yn, x_axis.data(),
                               y_axis.data(), array.data(), nullptr, title, xl, yl, zl, xp, yp, overload, status);
                 // On failure, the captured prompts and messages are reported to explain why.
                 if (retstat != 0) ADD_FAILURE() << capture.text();
             }
             // Runs after the inner scope ends, so the answers and capture are already gone.
             std::filesystem::remove(copy);
             return retstat == 0 && xn == 3 && yn == 2;
         }},
        {"seed_rawregion.bin",
         // Eight bytes of the region's parameters (2-byte integers, a raw
         // image of 8 by 6, all of it), then the pixels.
         [](const qtest::TempDir&) {
             // This reader ignores these eight bytes: only the pixels after them are passed to the
             // raw reader.
             Bytes b = {1, NX - 1, NY - 1, 0, 0, NX - 1, NY - 1, 63};
             append_pixels(b, 2, false);
             return b;
         },
         [](const std::string& path, std::int32_t& status) {
             const Bytes b = fiotest::read_bytes(path);
             int retstat = 0, id = 0, xn = 0, yn = 0;
             // The bytes from offset 8 onward (the 96 pixel bytes) go into a separate file, which
             // fio_fileopenc opens with mode 1.
             fiotest::write_bytes(path + ".raw", Bytes(b.begin() + 8, b.end()));
             fio_fileopenc((path + ".raw").c_str(), 1, retstat, id);
             std::vector<float> out(20 * 20);
             std::vector<std::int16_t> buffer(64);
             // Reads the whole 8 by 6 region of 2-byte integers through a 64-element buffer into a
             // 20 by 20 output array.
             fio_inp_2di2(id, false, false, false, false, false, NX, NY, 1, 1, NX, NY, 1, 1, 1, 64, buffer.data(), 20,
                          20, xn, yn, out.data(), status);
             fio_fileclosec(id, retstat);
             std::filesystem::remove(path + ".raw");
             // out[1] is pixel (2, 1) whatever the row stride, so it must equal image's 1225.
             return xn == NX && yn == NY && out[1] == image(NX, NY)[1];
         }},
    };
}

class FuzzSeeds : public fiotest::TextFormatTest {};

// Guards the committed bytes against drift in the writers and builders.
TEST_F(FuzzSeeds, CommittedSeedsAreWhatTheirMakersWrite)
{
    // The writers write in the machine's byte order: the committed seeds are
    // those of a little-endian machine.
    if (io_big_endian()) GTEST_SKIP() << "the committed seeds are little-endian";
    // Any value of QALTO_WRITE_FIXTURES, even an empty one, turns on rewriting, because only its
    // presence is tested.
    const bool write = std::getenv("QALTO_WRITE_FIXTURES") != nullptr;
    for (const Seed& seed : seeds()) {
        SCOPED_TRACE(seed.name);
        const Bytes bytes = seed.make(dir);
        ASSERT_FALSE(bytes.empty());
        const std::string path = fixture_dir() + "/" + seed.name;
        if (write) fiotest::write_bytes(path, bytes);
        // Without rewriting, a missing fixture fails here rather than being created.
        ASSERT_TRUE(std::filesystem::exists(path));
        EXPECT_EQ(fiotest::read_bytes(path), bytes);
    }
}

TEST_F(FuzzSeeds, EachReadsWithItsReader)
{
    for (const Seed& seed : seeds()) {
        SCOPED_TRACE(seed.name);
        // A copy, so that nothing the reader does touches the fixture.
        const std::string path = dir.file(seed.name);
        // copy_file refuses to overwrite, which holds because every seed name in the list differs.
        std::filesystem::copy_file(fixture_dir() + "/" + seed.name, path);
        // Reset for each seed, so one failing seed's status cannot leak into the next.
        status = STATUS_GOOD;
        EXPECT_TRUE(seed.reads(path, status));
        EXPECT_EQ(status, STATUS_GOOD);
    }
}

} // namespace
