// The model file and the parameter file: round trips, the constrained
// digit, a file of the other byte order, and refused files.
#include "fit_fixture.hpp"

#include "fio/fio_fff.hpp"
#include "fio/fio_records.hpp"

#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>

using fittest::List;

namespace {

// The parameter files in the positional form the cases use: the data's
// extent XNUM by YNUM, NRES result names.
void read_parameter_file(const std::string& path, int xmax, int ymax, int& xnum, int& ynum, MaskByte* mask,
                         QtoFitModel& m, std::vector<std::string>& names, int& nres, QtoLsqinc& s, QtoFitSetup& u,
                         int& retstat, std::int32_t& status)
{
    // The positional arguments are packed into a data set and a results record for
    // qto_read_parameter_file; xmax and ymax are the array bounds, xnum and ynum the data extent.
    QtoDataSet data;
    data.xnumdat = xnum;
    data.ynumdat = ynum;
    QtoFitResults results;
    results.num_results = nres;
    results.names = names;
    qto_read_parameter_file(path, {xmax, ymax}, data, mask, m, results, s, u, retstat, status);
    // The extent, names and result count are copied back even when the reader refuses, so an
    // unchanged Read depends on the reader leaving these records alone.
    xnum = data.xnumdat;
    ynum = data.ynumdat;
    names = results.names;
    nres = results.num_results;
}
void write_parameter_file(const std::string& path, int xmax, int ymax, int xnum, int ynum, const MaskByte* mask,
                          QtoFitModel& m, const std::vector<std::string>& names, int nres, const QtoLsqinc& s,
                          const QtoFitSetup& u, int& retstat, std::int32_t& status)
{
    // The write wrapper packs the same way and copies nothing back; the model is passed by
    // reference because writing can change its codes.
    QtoDataSet data;
    data.xnumdat = xnum;
    data.ynumdat = ynum;
    QtoFitResults results;
    results.num_results = nres;
    results.names = names;
    qto_write_parameter_file(path, {xmax, ymax}, data, mask, m, results, s, u, retstat, status);
}

// A model of 12 parameters: a Gaussian and a polar Gaussian about the kept
// centre, with names, scales and one constraint.
List twelve()
{
    // Six Gaussian, five polar Gaussian and one Chebyshev parameter make the twelve.
    List l;
    l.add(QTO_GAUSSIAN, {40.25f, 50.5f, 123.456f, 2.125f, 3.0625f, 0.3f});
    l.add(QTO_POLAR_GAUSSIAN_KEPT, {90.75f, -80.5f, 6.0e-3f, 2.5f, 0.04f});
    l.add(QTO_CHEBYSHEV, {1234567.0f});
    // The last parameter's code is replaced with one built by hand, so a round trip must keep a
    // code that add did not produce.
    l.m.info[11] = qto_info_encode({3, 20, 1, false, 2});
    for (int i = 0; i < 12; ++i) {
        const auto k = static_cast<std::size_t>(i);
        // Each name is "GAU", the index in two digits and " XCe"; index 11 gives "GAU11 XCe",
        // which the model file test looks for.
        l.m.parnames[k] = "GAU" + io_fmt_i(i, 2) + " XCe";
        // Scales run 0.5, 1.5, ..., 11.5, all different, so swapped entries would show.
        l.m.scale_factors[k] = 0.5f + static_cast<float>(i);
    }
    // Index 4 is parameter 5 in the files, written as "( 5)".
    l.m.constraints[4] = true;
    return l;
}

// The polynomial shape written with each file: 3 features, orders 2 and 1, x_min_poly -1.5 and
// y_max_poly 200.5, which the round trips check.
const QtoLsqinc shape12{3, 2, 1, -1.5f, 2.0f, 100.0f, 200.5f, 0.0f, 0.0f};

// Each test writes into its own temporary directory; resnames and setup are what write_par puts in
// the files.
struct Files : fittest::Fixture {
    qtest::TempDir dir;
    std::vector<std::string> resnames = std::vector<std::string>(QTO_MAX_RESULTS);
    QtoFitSetup setup;

    // The state a reader leaves: compared whole for "unchanged".
    struct Read {
        QtoFitModel m;
        QtoLsqinc s;
        QtoFitSetup u;
        std::vector<std::string> names;
        // -1 marks a count the reader never set.
        int nres = -1, xnum = -1, ynum = -1;
        std::vector<MaskByte> mask;
    };
    // Compares field by field; of the setup only alpha, itsperpar and weighted_fit take part.
    static bool same(const Read& a, const Read& b)
    {
        return a.m.num_parameters == b.m.num_parameters && a.m.params == b.m.params && a.m.info == b.m.info &&
               a.m.constraints == b.m.constraints && a.m.scale_factors == b.m.scale_factors &&
               a.m.parnames == b.m.parnames && a.s == b.s && a.names == b.names && a.nres == b.nres &&
               a.xnum == b.xnum && a.ynum == b.ynum && a.mask == b.mask && a.u.alpha == b.u.alpha &&
               a.u.itsperpar == b.u.itsperpar && a.u.weighted_fit == b.u.weighted_fit;
    }
    // A state unlike anything in the written files, with "old" names, 7 results, a 16 by 8 extent
    // and a value of 9, so any write by the reader shows up in same().
    Read fresh()
    {
        Read r;
        r.names = std::vector<std::string>(QTO_MAX_RESULTS, "old");
        r.mask.assign(16 * 8, 0);
        r.nres = 7;
        r.xnum = 16;
        r.ynum = 8;
        r.m.num_parameters = 2;
        r.m.params[0] = 9.0f;
        return r;
    }
    // The arrays are 16 by 8; the returned retstat is 0 for a file read and 1 for a refused one,
    // as the tests use it.
    int read_par(const std::string& path, Read& r)
    {
        int retstat = -1;
        read_parameter_file(path, 16, 8, r.xnum, r.ynum, r.mask.data(), r.m, r.names, r.nres, r.s, r.u, retstat,
                            status);
        return retstat;
    }
    void write_par(const std::string& path, List& l, const QtoLsqinc& s, int nres = 2)
    {
        std::vector<MaskByte> mask(16 * 8, 0);
        // With rows 16 wide, index 3 + 16 * 2 is column 3, row 2, counted from 0.
        mask[3 + 16 * 2] = 1;
        resnames[0] = "ROW 1I -2";
        resnames[1] = "ROW 1I -1";
        int retstat = -1;
        // The data extent 10 by 6 lies inside arrays 16 by 8; reading back must return 10 and 6.
        write_parameter_file(path, 16, 8, 10, 6, mask.data(), l.m, resnames, nres, s, setup, retstat, status);
        // Writing must succeed, so a refused file in later tests is refused by the reader; these
        // assertions only return from this helper.
        ASSERT_EQ(retstat, 0);
        ASSERT_EQ(status, STATUS_GOOD);
    }
};

} // namespace

TEST_F(Files, ModelFileRoundTrip)
{
    List l = twelve();
    // Setup values other than the defaults, so their round trip can be seen.
    setup.weighted_fit = true;
    setup.alpha = 0.75f;
    setup.itsperpar = 20.5f;
    const std::string path = dir.file("m.mdl");
    int retstat = -1;
    qto_write_model_file(path, l.m, shape12, setup, retstat, status);
    ASSERT_EQ(retstat, 0);
    const std::string text = qtest::read_file(path);
    // The first 35 characters are the 33-character title line and a line holding one space.
    EXPECT_EQ(text.substr(0, 35), "! QALTO Fit Model Parameter File\n \n");
    // Names are written with a 1-based index and a trailing space before the line end.
    EXPECT_NE(text.find("\nPARAMETER_NAMES(12) = GAU11 XCe \n"), std::string::npos);
    // A constrained parameter is written as True, its 1-based index padded to two places.
    EXPECT_NE(text.find("\nPARAMETER_CONSTRAINTS( 5) = True\n"), std::string::npos);

    QtoFitModel m;
    QtoLsqinc s;
    QtoFitSetup u;
    qto_read_model_file(path, m, s, u, retstat, status);
    ASSERT_EQ(retstat, 0);
    EXPECT_EQ(m.num_parameters, 12);
    for (int i = 0; i < 12; ++i) {
        const auto k = static_cast<std::size_t>(i);
        // Values pass through decimal text, so they are compared to a relative 1.0e-4; scales come
        // back exactly.
        EXPECT_NEAR(m.params[k], l.m.params[k], 1.0e-4f * std::fabs(l.m.params[k])) << i;
        EXPECT_FLOAT_EQ(m.scale_factors[k], l.m.scale_factors[k]);
    }
    EXPECT_EQ(m.info, l.m.info);
    EXPECT_EQ(m.parnames, l.m.parnames);
    EXPECT_EQ(m.constraints, l.m.constraints);
    EXPECT_EQ(s.num_features, 3);
    EXPECT_EQ(s.x_order, 2);
    EXPECT_EQ(s.y_order, 1);
    EXPECT_FLOAT_EQ(s.x_min_poly, -1.5f);
    EXPECT_FLOAT_EQ(s.y_max_poly, 200.5f);
    EXPECT_TRUE(u.weighted_fit);
    EXPECT_FLOAT_EQ(u.alpha, 0.75f);
    EXPECT_FLOAT_EQ(u.itsperpar, 20.5f);
}

TEST_F(Files, ModelFileWithManyParametersAndOnlyAnXOrder)
{
    // 150 parameters: indices from 100 on take three digits.
    List l;
    // 25 Gaussians of 6 parameters make 150; each sixth value is the function number, so the last
    // parameter is 25.
    for (int f = 1; f <= 25; ++f) l.add(QTO_GAUSSIAN, {1, 2, 3, 4, 5, static_cast<float>(f)});
    const std::string path = dir.file("big.mdl");
    int retstat = -1;
    qto_write_model_file(path, l.m, shape12, setup, retstat, status);
    // An index of 150 fills its three places with no padding.
    EXPECT_NE(qtest::read_file(path).find("\nMODEL_PARAMETERS(150) = "), std::string::npos);
    QtoFitModel m;
    QtoLsqinc s;
    QtoFitSetup u;
    qto_read_model_file(path, m, s, u, retstat, status);
    EXPECT_EQ(m.num_parameters, 150);
    EXPECT_EQ(m.params[149], 25.0f);
    EXPECT_EQ(m.info[149], l.m.info[149]);

    // Through the question: only the X order changes; the list exists.
    std::ofstream(dir.file("x.mdl")) << "! QALTO Fit Model Parameter File\nX_ORDER = 3\n";
    // before keeps the model so the unchanged parameters and codes can be checked after loading.
    QtoFitModel before = twelve().m, after = before;
    QtoLsqinc shape = shape12;
    QtoFitSetup u2;
    bool exist = false;
    {
        // The answer supplies the file name that qto_loadmodel asks for.
        qtest::Answers answers(dir.file("x.mdl") + "\n");
        qtest::TerminalCapture capture;
        qto_loadmodel(exist, after, shape, u2, status);
    }
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_TRUE(exist);
    QtoLsqinc want = shape12;
    want.x_order = 3;
    // Of the shape only x_order moves, from 2 to 3.
    EXPECT_EQ(shape, want);
    EXPECT_EQ(after.params, before.params);
    EXPECT_EQ(after.info, before.info);
}

TEST_F(Files, ParameterFileRoundTripAndConstrainedDigit)
{
    List l = twelve();
    const std::string path = dir.file("p.par");
    write_par(path, l, shape12);
    // Parameter 5 is constrained: its code carries digit 7 in memory and file.
    EXPECT_EQ(l.m.info[4], 1000000 + qto_info_encode({1, 6, 5, false, 0}));
    Read r = fresh();
    // Reading into a fresh state must replace every field it carries.
    ASSERT_EQ(read_par(path, r), 0);
    EXPECT_EQ(r.m.num_parameters, 12);
    EXPECT_EQ(r.m.params, l.m.params);
    EXPECT_EQ(r.m.info, l.m.info);
    EXPECT_EQ(r.m.scale_factors, l.m.scale_factors);
    EXPECT_EQ(r.m.parnames, l.m.parnames);
    EXPECT_EQ(r.m.constraints, l.m.constraints);
    EXPECT_EQ(r.s.num_features, 3);
    EXPECT_EQ(r.s.x_order, 2);
    EXPECT_FLOAT_EQ(r.s.y_max_poly, 200.5f);
    EXPECT_EQ(r.nres, 2);
    EXPECT_EQ(r.names[1], "ROW 1I -1");
    EXPECT_EQ(r.xnum, 10);
    EXPECT_EQ(r.ynum, 6);
    // Both arrays are 16 wide, so the masked pixel is found at the same index.
    EXPECT_EQ(r.mask[3 + 16 * 2], 1);

    // Unconstrained again, the code goes back.
    l.m.constraints[4] = false;
    // Written with no results, after the constraint is dropped.
    write_par(path, l, shape12, 0);
    // Writing unconstrained removes the 1000000 again.
    EXPECT_EQ(l.m.info[4], qto_info_encode({1, 6, 5, false, 0}));
    r = fresh();
    ASSERT_EQ(read_par(path, r), 0);
    // The plain code, 50601, comes back from the file.
    EXPECT_EQ(r.m.info[4], 50601);
    EXPECT_FALSE(r.m.constraints[4]);
    EXPECT_EQ(r.nres, 0); // no results, no result names
}

TEST_F(Files, MaskLargerThanTheArraysAndUnwritableFiles)
{
    List l = twelve();
    const std::string path = dir.file("p.par");
    // The written extent is 10 by 6 while the reader below gets arrays only 8 by 4.
    write_par(path, l, shape12); // a mask of 10 x 6
    std::vector<MaskByte> mask(8 * 4, 0);
    QtoFitModel m;
    QtoLsqinc s;
    QtoFitSetup u;
    std::vector<std::string> names(QTO_MAX_RESULTS);
    int nres = 0, xnum = 0, ynum = 0, retstat = -1;
    {
        qtest::TerminalCapture capture;
        // The reader cuts the extent down to the 8 by 4 arrays and warns.
        read_parameter_file(path, 8, 4, xnum, ynum, mask.data(), m, names, nres, s, u, retstat, status);
        EXPECT_NE(capture.text().find("WARNING: Not all of the mask data could be input (too big)"),
                  std::string::npos);
    }
    EXPECT_EQ(retstat, 0);
    EXPECT_EQ(xnum, 8);
    EXPECT_EQ(ynum, 4);
    // The masked pixel keeps column 3 and row 2 but moves to index 3 + 8 * 2 in rows 8 wide.
    EXPECT_EQ(mask[3 + 8 * 2], 1);
    // Files that cannot be written: a warning, and the old file stays.
    const std::string missing_dir = dir.file("none/x");
    qtest::TerminalCapture capture;
    qto_write_model_file(missing_dir + ".mdl", l.m, shape12, setup, retstat, status);
    EXPECT_EQ(retstat, 1);
    std::vector<MaskByte> mask2(16 * 8, 0);
    write_parameter_file(missing_dir + ".par", 16, 8, 16, 8, mask2.data(), l.m, resnames, 0, shape12, setup, retstat,
                         status);
    EXPECT_EQ(retstat, 1);
    // A file that cannot be written gives retstat 1 and a warning, not a bad status.
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_NE(capture.text().find("WARNING: Cannot write the model file"), std::string::npos);
    EXPECT_NE(capture.text().find("WARNING: Error in opening file"), std::string::npos);
}

TEST_F(Files, ParameterFileOfTheOtherByteOrder)
{
    List l = twelve();
    const std::string path = dir.file("p.par");
    write_par(path, l, shape12);
    // Rewrite as the other byte order would: the flag and the array data.
    const std::string other = io_big_endian() ? "FALSE" : "TRUE";
    std::string bytes = qtest::read_file(path);
    std::string record;
    // The flag is encoded as one fixed-length record, the same size as every record in the file.
    io_encode_string("$BIG_ENDIAN", other, FFF_RECORD_BYTES, record, status);
    ASSERT_EQ(record.size(), static_cast<std::size_t>(FFF_RECORD_BYTES));
    // The second record, from offset FFF_RECORD_BYTES, is replaced with the new flag record.
    bytes.replace(FFF_RECORD_BYTES, FFF_RECORD_BYTES, record);
    for (const char* name : {"\\parameter_values:", "\\parameter_descriptions:", "\\parameter_scales:"}) {
        const std::size_t header = bytes.find(name);
        ASSERT_NE(header, std::string::npos);
        // Each array's data begins in the record after its header.
        const std::size_t data = header + FFF_RECORD_BYTES;
        // Each of the 12 four-byte values is reversed: bytes 0 and 3 swap, then 1 and 2.
        for (std::size_t i = data; i < data + 12 * 4; i += 4) std::swap(bytes[i], bytes[i + 3]), std::swap(bytes[i + 1], bytes[i + 2]);
    }
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    Read r = fresh();
    ASSERT_EQ(read_par(path, r), 0);
    // Exact equality: the reader must swap the values back.
    EXPECT_EQ(r.m.params, l.m.params);
    EXPECT_EQ(r.m.info, l.m.info);
    EXPECT_EQ(r.m.scale_factors, l.m.scale_factors);
}

TEST_F(Files, RefusedFilesChangeNothing)
{
    // Parameter files.
    struct ParCase {
        const char* what;
        // Each spoil makes a model or shape the writer still writes, as write_par asserts, but
        // that the reader must refuse.
        void (*spoil)(QtoFitModel&, QtoLsqinc&);
        std::int32_t code;
    };
    const ParCase par_cases[] = {
        {"X order 40", [](QtoFitModel&, QtoLsqinc& s) { s.x_order = 40; }, STATUS_GOOD},
        {"orders of more than 99 coefficients", [](QtoFitModel&, QtoLsqinc& s) { s.x_order = s.y_order = 10; },
         STATUS_GOOD},
        {"100 features", [](QtoFitModel&, QtoLsqinc& s) { s.num_features = 100; }, STATUS_GOOD},
        {"a value not finite",
         [](QtoFitModel& m, QtoLsqinc&) { m.params[3] = std::numeric_limits<float>::quiet_NaN(); }, STATUS_GOOD},
    };
    for (const ParCase& c : par_cases) {
        List l = twelve();
        QtoLsqinc s = shape12;
        c.spoil(l.m, s);
        const std::string path = dir.file("bad.par");
        write_par(path, l, s);
        Read r = fresh();
        const Read before = r;
        qtest::TerminalCapture capture;
        // A refused file gives retstat 1, the status listed for the case, an unchanged state and a
        // warning.
        EXPECT_EQ(read_par(path, r), 1) << c.what;
        EXPECT_EQ(status, c.code) << c.what;
        EXPECT_TRUE(same(r, before)) << c.what;
        EXPECT_NE(capture.text().find("WARNING: "), std::string::npos) << c.what;
        // Cleared so the next case starts from a good status.
        status = STATUS_GOOD;
    }
    // Not a container file; an old file without the domain (111005).
    {
        // A plain text file, which the reader must recognise as not being in the record format.
        std::ofstream(dir.file("text.par")) << "just text\n";
        Read r = fresh();
        const Read before = r;
        qtest::TerminalCapture capture;
        EXPECT_EQ(read_par(dir.file("text.par"), r), 1);
        EXPECT_TRUE(same(r, before));
        EXPECT_NE(capture.text().find("WARNING: This is not a Flexible File Format (FFF) file and cannot be read"),
                  std::string::npos);
    }
    {
        // A file in the record format holding only a start record and two integers.
        int retstat = 0, record = 1;
        // Records of FFF_RECORD_BYTES each; record counts them from 1.
        fio_record_open(FFF_UNIT, dir.file("old.par"), "WRITE", FFF_RECORD_BYTES, retstat, status);
        io_fwrite_string(FFF_UNIT, "$FFF_START", "QALTO Parameter File", record, status);
        io_fwrite_integer(FFF_UNIT, "total_params", 3, record, status);
        io_fwrite_integer(FFF_UNIT, "x_order", 2, record, status);
        fio_record_close(FFF_UNIT, retstat);
        ASSERT_EQ(status, STATUS_GOOD);
        Read r = fresh();
        const Read before = r;
        qtest::TerminalCapture capture;
        read_par(dir.file("old.par"), r);
        // This case gives an error status rather than a warning and retstat 1.
        EXPECT_EQ(status, ST_QTO + 1005);
        EXPECT_TRUE(same(r, before));
        EXPECT_NE(capture.text().find("ERROR: Old parameter file: not compatible with new polynomial fitting"),
                  std::string::npos);
        // Cleared so the model file cases start from a good status.
        status = STATUS_GOOD;
    }
    // Model files.
    const char* head = "! QALTO Fit Model Parameter File\n";
    // An empty text means the file is never written.
    const std::pair<const char*, std::string> mdl_cases[] = {
        {"another title", "! Some other file\nX_ORDER = 3\n"},
        {"300 parameters", std::string(head) + "NUMBER_OF_PARAMETERS = 300\n"},
        {"Y order 40", std::string(head) + "Y_ORDER = 40\n"},
        {"a number that is none", std::string(head) + "X_ORDER = 3\nMODEL_PARAMETERS( 1) = abc\n"},
        {"missing file", ""},
    };
    for (const auto& [what, text] : mdl_cases) {
        // The missing-file case uses its own name, so the bad.mdl left by the earlier cases is not
        // found.
        const std::string path = dir.file(std::string(what) == "missing file" ? "none.mdl" : "bad.mdl");
        // trunc replaces whatever the previous case wrote.
        if (!text.empty()) std::ofstream(path, std::ios::trunc) << text;
        QtoFitModel m = twelve().m;
        QtoLsqinc s = shape12;
        QtoFitSetup u;
        int retstat = -1;
        qtest::TerminalCapture capture;
        qto_read_model_file(path, m, s, u, retstat, status);
        // A refused model file gives retstat 1 and a good status, and leaves the model and shape
        // as they came in.
        EXPECT_EQ(retstat, 1) << what;
        EXPECT_EQ(status, STATUS_GOOD) << what;
        EXPECT_EQ(s, shape12) << what;
        EXPECT_EQ(m.params, twelve().m.params) << what;
        EXPECT_EQ(m.num_parameters, 12) << what;
        EXPECT_NE(capture.text().find("WARNING: "), std::string::npos) << what;
    }
}
