// Fuzz entry: the raw region readers; the first 8 bytes choose the pixel
// type, mirroring, raw size, region, header length and buffer size, the
// rest is the file.
#include "fuzz_input.hpp"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Fewer than 8 bytes cannot fill the control block, so such inputs are dropped. The file
    // itself is the remaining bytes.
    if (size < 8) return 0;
    const std::uint8_t* p = data;
    fuzz::write_input(data + 8, size - 8);
    fuzz::Dialogue dialogue("");
    // Bits 0–1 pick one of four readers. Bits 2–5 are x mirroring, y mirroring, byte swap and
    // signedness.
    const int type = p[0] & 3;
    const bool xr = (p[0] & 4) != 0, yr = (p[0] & 8) != 0, swap = (p[0] & 16) != 0, is_signed = (p[0] & 32) != 0;
    const int xraw = 1 + p[1] % 40, yraw = 1 + p[2] % 40;
    // Keeps the region inside the raw size, with 1 ≤ xs ≤ xe ≤ xraw. For example, p[1]=45 gives
    // xraw=6; p[3]=10 gives xs=1+10%6=5; p[5]=7 gives xe=5+7%2=6.
    const int xs = 1 + p[3] % xraw, ys = 1 + p[4] % yraw;
    const int xe = xs + p[5] % (xraw - xs + 1), ye = ys + p[6] % (yraw - ys + 1);
    // All of p[7] feeds the buffer size (1 to 64), and its top two bits pick the start: 1, 8, 15
    // or 22. For example, p[7]=200 gives buffer 1+8=9 and start 1+3*7=22.
    const int buffer_size = 1 + p[7] % 64;
    const std::int64_t start = 1 + (p[7] >> 6) * 7;
    constexpr int XM = 20, YM = 20;
    std::vector<float> array(XM * YM);
    // Held as int32, so when reinterpreted for the 1- and 2-byte readers it still has room for at
    // least buffer_size of their items.
    std::vector<std::int32_t> buffer(static_cast<std::size_t>(buffer_size));
    int retstat = 0, id = 0, xn = 0, yn = 0;
    // If the remaining bytes cannot be opened as a file, there is nothing to read and the run
    // ends.
    fio_fileopenc(fuzz::input_path().c_str(), 1, retstat, id);
    if (retstat != 0) return 0;
    std::int32_t status = STATUS_GOOD;
    switch (type) {
    case 0:
        fio_inp_2dbyte(id, is_signed, xr, yr, false, xraw, yraw, xs, ys, xe, ye, 1, 1, start, buffer_size,
                       reinterpret_cast<std::int8_t*>(buffer.data()), XM, YM, xn, yn, array.data(), status);
        break;
    case 1:
        fio_inp_2di2(id, swap, is_signed, xr, yr, false, xraw, yraw, xs, ys, xe, ye, 1, 1, start, buffer_size,
                     reinterpret_cast<std::int16_t*>(buffer.data()), XM, YM, xn, yn, array.data(), status);
        break;
    case 2:
        fio_inp_2di4(id, swap, is_signed, xr, yr, false, xraw, yraw, xs, ys, xe, ye, 1, 1, start, buffer_size,
                     buffer.data(), XM, YM, xn, yn, array.data(), status);
        break;
    default:
        fio_inp_2dr4(id, swap, xr, yr, false, xraw, yraw, xs, ys, xe, ye, 1, 1, start, buffer_size,
                     reinterpret_cast<float*>(buffer.data()), XM, YM, xn, yn, array.data(), status);
        break;
    }
    // The file is closed on every reader path, since each case only breaks.
    fio_fileclosec(id, retstat);
    return 0;
}
