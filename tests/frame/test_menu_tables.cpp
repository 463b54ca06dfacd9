// Every menu table of the program, walked through the menu catalogue, holds
// the items its description lists, in their order. A menu whose rows are
// rewritten while it runs is listed as it stands on entry (the SAXS region
// switch off); the switch rows of the options and grid menus are added
// when those menus start and are not part of their tables.
#include "menu/qto_menu.hpp"
#include "ops/corrections/qto_peaksearch.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// One expected menu: the name the catalogue gives its table and the names of its rows, in the
// order the rows stand in that table.
struct MenuItems {
    // Looked up in the map built from the catalogue, so it must match the table's name character
    // for character, case, spaces and punctuation included, as in "SAXS / GISAXS" or "1-D MASK".
    std::string menu;
    // Compared as a whole vector with what items_of returns, so the count, the order and any
    // repeat all matter: KEYBOARD lists both "REBIN" and "RE-BIN", and the table must hold both
    // rows in those places.
    std::vector<std::string> items;
};

// Each menu is listed once. A name listed twice finds its table already erased on the second pass
// and fails as entered for no menu. A table the catalogue holds but this list omits fails in the
// last loop of the test.
const MenuItems EXPECTED[] = {
    {"MASK",
     {
        "EXIT", "?", "CLEAR MASK", "ZOOM IN", "UN-ZOOM", "FULL UN-ZOOM", "MASK PEAKS (5)", "MASK PEAKS (9)",
        "MASK PEAKS (15)", "MASK PEAKS (27)", "MASK POLYGON", "UN-MASK POLYGON", "UPDATE DISPLAY", "Z-SCALING",
        "MASK ARC", "THRESHOLD MASK", "GROW MASK", "INVERT MASK", "LOAD MASK", "SAVE MASK"}},
    {"3-D SURFACE STYLE",
     {
        "EXIT", "?", "HELP", "LIMITS", "LINES", "FILL", "AXES", "TOP IMAGE", "LOW IMAGE"}},
    {"INTERACTIVE 3-D VIEWER",
     {
        "EXIT", "+ROT.", "+ELEV.", "+ZOOM", "LEFT", "UP", "STEEPER", "?", "-ROT.", "-ELEV.", "-ZOOM", "RIGHT",
        "DOWN", "FLATTER", "PRINT", "ANGLE", "DEFAULT", "LOG", "FAST", "STYLE", "360"}},
    {"GRID OPTIONS",
     {
        "EXIT", "?", "HELP", "UPDATE"}},
    {"OPTIONS",
     {
        "EXIT", "?", "COLOURS", "CURVE STYLES", "GRID", "POSITION", "ROTATE LUT", "TITLE", "X-AXIS LABEL",
        "Y-AXIS LABEL", "Z-AXIS LABEL", "Z-SCALING", "ASPECT RATIO"}},
    {"REGION",
     {
        "EXIT", "?", "HELP", "UN-ZOOM", "FULL", "ZOOM IN"}},
    {"INTENSITY SCALING",
     {
        "EXIT", "?", "FULLY AUTOMATIC", "WEAK PEAKS", "+ MAXIMUM", "- MAXIMUM", "+ MINIMUM", "- MINIMUM",
        "USER MIN/MAX", "USER MINIMUM", "USER MAXIMUM", "LOG SCALE"}},
    {"MOVEMENT",
     {
        "EXIT", "?", "FAR-LEFT", "UN-ZOOM", "FULL", "L-TOP", "L-UP", "LEFT", "L-DOWN", "L-BOTTOM", "TOP", "UP",
        "CENTRE", "DOWN", "BOTTOM", "R-TOP", "R-UP", "RIGHT", "R-DOWN", "R-BOTTOM", "OPTIONS", "ZOOM IN",
        "FAR-RIGHT", "DISPLAY", "PRINT"}},
    {"DISPLAY WAIT",
     {
        "EXIT", "?", "PRINT"}},
    {"DISPLAY MENU",
     {
        "EXIT", "ARC SLICE", "CONTOUR PLOT", "DISTANCE", "?", "NUMBERS", "PIXEL (X/Y)", "PROJECTION", "HELP",
        "SATURATED", "SLICE", "STATISTICS", "PRINT", "3-D SURFACE", "3-D LINES"}},
    {"COLOUR TABLES",
     {
        "EXIT", "?", "HELP", "COLOUR WHEEL", "GEOGRAPHICAL", "GREY-SCALE", "INVERSE GREY-SCALE", "ORIGINAL",
        "PSYCHOLOGIAL", "REPEATING", "TEMPERATURE", "TRIAL", "UPSIDE DOWN", "BLACK-PURPLE-WHITE"}},
    {"ROTATE LUT",
     {
        "EXIT", "-100", "- 50", "- 10", "-  1", "DEFAULT", "+  1", "+ 10", "+ 50", "+100"}},
    {"SCALED SUBTRACTION",
     {
        "O.K.", "CANCEL", "FACTOR", "Z-SCALING", "?", "INCREASE 1%", "INCREASE 10%", "INCREASE 50%", "HELP",
        "DECREASE 1%", "DECREASE 9%", "DECREASE 33%"}},
    {"1-D MASK",
     {
        "EXIT", "CLEAR MASK", "ZOOM IN", "?", "UN-ZOOM", "MASK REGION", "HELP", "UN-MASK REGION"}},
    {"PEAK LIST",
     {
        "EXIT", "?", "HELP", "ZOOM IN", "UN-ZOOM", "FULL UN-ZOOM", "ADD PEAKS", "REMOVE PEAKS", "Z-SCALING"}},
    {"CALIBRATION",
     {
        "?", "CALCULATE FITTED DISTORTION", "DECAY CORRECTION", "DESTROY GRID PEAKS", "DISPLAY DISTORTION",
        "EXIT", "FALSE PEAK", "FAST CORRECTION", "FIND PEAKS", "FIT GRID PEAKS", "FLAT-FIELD CORRECTION",
        "HELP", "INPUT SPATIAL FUNCTION", "INVERSE DISTORTED/IDEAL", "LEARN HOLE PROFILE",
        "LINEARISE INTENSITIES", "LOAD LOOK-UP TABLE", "LOOK-UP TABLE (SPATIAL DISTORTION)",
        "OUTPUT SPATIAL FUNCTION", "VASKETT CORRECTION FILE", "QUIT", "RE-CALCULATE DISTORTION",
        "RESIDUALS OF FIT", "SAVE PEAKS", "SIZE (IMAGE DISPLAY)", "SPATIAL CORRECTION", "STORE LOOK-UP TABLE",
        "TRANSFER DISTORTION", "VIEW PEAKS", "XRII FLAT-FIELD"}},
    {"BEAM CENTRE",
     {
        "?", "HELP", "2-D GAUSSIAN FIT", "AVERAGED GRAPHICAL", "CIRCLE COORDINATES", "ELLIPSE COORDINATES",
        "GRAPHICAL COORDINATE", "FIT 1-D PROJECTION", "KEYBOARD", "NO CHANGE"}},
    {"CALIBRANT",
     {
        "CANCEL", "ALUMINA (Al2O3)", "CERIUM DIOXIDE", "?", "LANTHANUM HEXABORIDE", "PARAFFIN WAX", "HELP",
        "SODIUM CHLORIDE", "SILICON", "USER DEFINED"}},
    {"CAKE",
     {
        "EXIT", "?", "HELP", "BEAM CENTRE", "INTEGRATE", "END AZIMUTH", "EXCHANGE", "FULL", "INNER RADIUS",
        "OUTER RADIUS", "START AZIMUTH", "UN-ZOOM", "ZOOM IN", "Z-SCALING", "MASK", "ASPECT RATIO"}},
    {"PEAK TYPE",
     {
        "EXIT", "?", "2-D POLYNOMIAL", "GAUSSIAN", "MASK", "POLAR GAUSSIAN", "ROW-LINE", "REMOVE LAST PEAK",
        "TWIN POLAR GAUSSIAN"}},
    {"FIT",
     {
        "2-THETA TO RINGS", "CAKE", "CHANGE SCALE", "CLEAR MASK", "CONSTRAIN", "COVARIANCE", "DEFINE MASK",
        "DISPLAY MASK", "EXIT", "INPUT PARAMETERS", "LOAD MODEL", "MASK STATISTICS", "MINIMISE", "MODEL",
        "NORMALISATION", "OPTIMISE", "OUTPUT PARAMETERS", "POWDER DIFFRACTION", "QUIT", "R/THETA RE-BINNING",
        "RADIAL PROFILE", "RESULTS", "SAVE MODEL", "SILICON CALIBRATION", "SET MASK COLOUR", "SET UP",
        "SURFACE POLYNOMIAL", "THRESHOLD MASKING", "TILT/BEAM CENTRE", "TRANSFER MASK TO MEMORY"}},
    {"FIT SCALE",
     {
        "EXIT", "MODIFY", "VIEW"}},
    {"FIT CONSTRAIN",
     {
        "EXIT", "MODIFY", "VIEW"}},
    {"FIT SET UP",
     {
        "ACCURACY", "CHANGE FIT ORDER", "DISPLAY FREQUENCY", "EXIT", "FAST DISPLAY", "HALT CRITERION",
        "MAXIMUM LIKELIHOOD", "MODEL EVOLUTION", "NUMBER ITERATIONS", "POISSON STATISTICS",
        "REQUEST CONTINUATION", "VIEW", "WEIGHTED FIT"}},
    {"BRAGG EQUATION",
     {
        "D-SPACING", "EXIT", "QUIT", "TWO THETA ANGLE", "WAVELENGTH/ENERGY"}},
    {"POWDER DIFFRACTION (2-D)",
     {
        "EXIT", "BEAM CENTRE", "FULL", "OUTPUT", "?", "CAKE", "INPUT", "TILT", "HELP", "CORRECTION",
        "INTEGRATE", "Z-SCALING", "PRINT", "EXCHANGE", "MASK", "ZOOM IN", "CALIBRANT", "DISPLAY", "OPTIONS",
        "UN-ZOOM"}},
    {"SAXS / GISAXS",
     {
        "EXIT", "BEAM CENTRE", "FULL", "OUTPUT", "?", "CAKE", "INPUT", "NORMALISE", "HELP", "PROJECTION",
        "INTEGRATE", "Z-SCALING", "PRINT", "EXCHANGE", "MASK", "ZOOM IN", "DISPLAY", "OPTIONS",
        "1-D TRANSFORMS", "UN-ZOOM", "SPHERICAL MOD", "MATHS", "REMEMBER ROI"}},
    {"FILE SERIES",
     {
        "EXIT", "AVERAGE", "COMPOSITE", "DISPLAY", "?", "INPUT (1-D)", "INTEGRATE", "EXCHANGE", "HELP",
        "PROJECTIONS", "SUMMATION", "OPTIONS", "PRINT", "OUTPUT"}},
    {"SET-UP",
     {
        "EXIT", "?", "GEOMETRY", "OPTIONS", "OVER-RIDE VALUES"}},
    {"TEST",
     {
        "EXIT", "?", "GAUSSIAN", "DISPLAY", "POISSON", "TRIANGLE"}},
    {"ON-LINE CRYSTALLOGRAPHY",
     {
        "EXIT", "?", "HELP", "AUTO INPUT", "DISPLAY", "EXCHANGE", "FULL", "INPUT", "OPTIONS", "MOVEMENT",
        "PRINT", "UN-ZOOM", "ZOOM IN", "Z-SCALING", "NEXT FILE", "PREV FILE", "SET GEOMETRY", "PEAK SEARCH",
        "SPY-GLASS", "MASK"}},
    {"IMAGE PROCESSING (GENERAL)",
     {
        "EXIT", "DISPLAY", "EXCHANGE", "FILTER", "?", "FULL", "GEOMETRIC", "INPUT", "HELP", "OPTIONS",
        "OUTPUT", "MATHS", "PRINT", "MOVEMENT", "UN-ZOOM", "ZOOM IN", "Z-SCALING"}},
    {"MATHS",
     {
        "EXIT", "?", "HELP", "SCALAR +", "SCALAR /", "SCALAR *", "ADD", "DIVIDE", "LOG(10)", "MULTIPLY",
        "NORMALISE", "STATISTICS", "SUBTRACT", "THRESHOLD", "X^(n)", "SCALED SUB"}},
    {"FILTER",
     {
        "EXIT", "?", "HELP", "EXCHANGE", "FULL", "MEDIAN", "SMOOTH", "ZOOM IN"}},
    {"GEOMETRIC",
     {
        "EXIT", "EXCHANGE", "EXTEND", "FLIP", "?", "FULL", "REFLECT", "TRANSPOSE", "HELP", "RE-BIN",
        "TRANSFORM", "ZOOM IN"}},
    {"SCIENTIFIC INTERFACES",
     {
        "?", "HELP", "2-D FITTING", "FILE SERIES", "IMAGE PROCESSING (GENERAL)", "KEYBOARD INTERFACE",
        "MACROS / LOG FILE", "VORN (MULTIPLE 1-D FITTING)", "ON-LINE CRYSTALLOGRAPHY",
        "POWDER DIFFRACTION (2-D)", "RECIPROCAL SPACE MAPPING", "SAXS / GISAXS", "SET-UP", "TEST",
        "EXIT QALTO"}},
    {"KEYBOARD",
     {
        "?", "ADD", "ANNOTATION LABEL", "ASPECT RATIO", "AUTOCORRELATION", "AXES SCALES", "BANNER",
        "BLOCK COPY", "BLUR", "BRAGGS' EQUATION", "CADD", "CALCULATOR", "CALIBRATION", "CDIVIDE", "CHANGES",
        "CLEAR DATA", "CLOSE LOG", "CMULTIPLY", "COLOUR TABLE", "CONCATENATION", "CONTOUR PLOT", "CREATE DATA",
        "CURVE STYLES", "DEDUCE FILE SEQUENCE", "DEFINE VARIABLE", "DIFFRACTION PATTERN", "DIMENSIONS",
        "DISPLAY LIMITS", "DIVIDE", "DRAW CAKE", "END GRAPHICS FILE", "ENTROPY", "EXCHANGE", "EXIT", "EXTEND",
        "FAST IMAGE", "FILTER", "FIT", "FLIP", "FONT", "FUJI LINEARISATION", "FULL REGION", "GAUSSIAN",
        "GEOMETRY (EXPERIMENT)", "GRID", "GUI", "HELP", "HISTOGRAM", "I2C", "IMAGE", "INFORMATION",
        "INPUT DATA", "INTERNAL MEMORY", "LINEARISE FILM", "LIST VARIABLES", "LOAD GEOMETRY", "LOGARITHM",
        "MACRO", "MEDIAN FILTER", "MESSAGE", "MOVE/ROTATE", "MULTIPLY", "NORMALISE", "OFFSET/SCALE",
        "OPEN LOG", "OUTPUT DATA", "PAGE POSITION", "PAUSE", "PEEP", "PIXEL REGION", "PLOT DATA",
        "POISSONIAN NOISE", "POLARISATION EFFECT", "POSTSCRIPT OPTIONS", "POWER SPECTRUM", "PREDICTOR",
        "PRINT GRAPHICS", "PUBLICATION QUALITY", "QUESTION", "QUIT", "RAISE TO A POWER", "REBIN", "RE-BIN",
        "RECALL", "REFLECT", "REGION", "RING (ADD POWDER RING)", "ROI", "ROTATE LUT", "RUN MACRO",
        "SAVE GEOMETRY", "SELECT PIXEL OPERATION", "SEQUENCE", "SET ANNOTATION STYLE", "SET ARROW STYLE",
        "SET AXES STYLE", "SET BACKGROUND STYLE", "SET COLOURS", "SET CURVE STYLES", "SET ENUMERATION STYLE",
        "SET FONT", "SET GRID STYLE", "SET LAYOUT STYLE", "SET PIXEL VALUE", "SET TICK POSITIONS",
        "SET TITLE STYLE", "SET X-LABEL STYLE", "SET Y-LABEL STYLE", "SLEEP", "SMOOTH", "SPATIAL FILTERING",
        "START MACRO", "STATISTICS", "STOP MACRO", "STORE", "SUBTRACT", "SURFACE INTERPOLATION", "SYMBOL",
        "SYMMETRIC FUNCTION", "TITLE", "THRESHOLD", "TRANSPOSE", "UN-DEFINE VARIABLE", "UNIT CELL PARAMETERS",
        "VARIABLE", "VARIANCES DEFINITION", "V2C", "WAIT", "WEIGHTED AVERAGE", "X-AXIS LABEL", "Y-AXIS LABEL",
        "Z-AXIS LABEL", "Z-SCALE", "1-D INTERPOLATION", "3-D SURFACE PLOT"}},
    {"ENTER MODEL FEATURE",
     {
        "EXIT", "?", "HELP", "EXP. DECAY", "GAUSSIAN", "LORENTZIAN", "POLYNOMIAL", "SINUSOIDAL", "VOIGTIAN",
        "UN-ZOOM", "ZOOM IN"}},
    {"2-D FITTING",
     {
        "EXIT", "INPUT", "OUTPUT", "ZOOM IN", "?", "MASK", "EXCHANGE", "FULL", "HELP", "INITIALISE", "CONSTRAINTS",
        "Z-SCALING", "PRINT", "OPTIMISE", "SET-UP", "DISPLAY", "OPTIONS", "RESULTS", "SUBTRACT", "ADD"}},
    {"VORN (MULTIPLE 1-D FITTING)",
     {
        "EXIT", "FULL", "OUTPUT", "?", "CONSTRAINTS", "INITIALISE", "INPUT", "HELP", "Z-SCALING", "PRINT",
        "EXCHANGE", "MASK", "ZOOM IN", "DISPLAY", "OPTIONS", "OPTIMISE", "RESULTS", "SET-UP", "TRANSPOSE",
        "VECTORS"}},
    {"VECTORS MENU",
     {
        "EXIT", "ZOOM IN", "INPUT", "?", "FULL", "OUTPUT", "HELP", "PRINT", "OPTIONS"}},
    {"MACROS / LOG FILE",
     {
        "EXIT", "?", "HELP", "CREATE MACRO", "STOP MACRO", "RUN MACRO", "RUN SEQUENCE", "OPEN LOG FILE",
        "CLOSE LOG FILE"}},
};

// Copies each row's name into a string, keeping the row order, so the result lines up with the
// items of an entry of EXPECTED; a table with no rows gives an empty vector, which matches only an
// empty item list.
std::vector<std::string> items_of(const QtoMenuTable& table)
{
    std::vector<std::string> items;
    // Only the name of a row is taken; every other part of the row plays no part in the
    // comparison.
    for (const QtoMenuRow& row : table.rows) items.emplace_back(row.name);
    return items;
}

} // namespace

// Runs in three stages: index the catalogue by table name, then match every expected menu and
// strike it off, then report whatever is left. A doubled table, a missing table, a wrong item list
// and a table without a list here each fail on their own, so a single run reports all of them.
TEST(MenuTables, EveryTableHoldsTheItemsOfItsMenuInOrder)
{
    // The catalogue holds the tables of the files linked into this
    // program; no other test here reaches the peak-list editor.
    [[maybe_unused]] volatile auto linked = &qto_editpeaks;
    // Keyed by the table's name, so each expected menu is found by name whatever order the
    // catalogue returns its tables in.
    std::map<std::string, const QtoMenuTable*> tables;
    for (const QtoMenuTable& table : qto_menu_tables()) {
        // emplace keeps the first table under a name and returns false for a later one, so a name
        // entered twice is reported here and only the first of its tables is compared below.
        EXPECT_TRUE(tables.emplace(std::string(table.name), &table).second) << "entered twice: " << table.name;
    }
    // Goes through the menus in the order of EXPECTED; each is matched against at most one table.
    for (const MenuItems& expected : EXPECTED) {
        // Puts the menu's name on every failure raised in this pass, since the messages below do
        // not name it themselves.
        SCOPED_TRACE(expected.menu);
        // An exact lookup: a table whose name differs by one character counts as missing here and
        // is reported again as a leftover at the end.
        const auto found = tables.find(expected.menu);
        if (found == tables.end()) {
            // The failure is recorded and the loop goes on, so the menus that follow are still
            // checked in the same run.
            ADD_FAILURE() << "no table entered for the menu";
            continue;
        }
        // Equality of the two vectors fails on a missing, extra, renamed or moved item, and
        // GoogleTest prints both lists, so the place where they part can be read from the output.
        EXPECT_EQ(items_of(*found->second), expected.items);
        // Struck off once compared, so the map ends up holding only the tables that no entry of
        // EXPECTED names, and a second entry of the same name finds nothing.
        tables.erase(found);
    }
    // Each table left here is a menu of the catalogue with no item list in EXPECTED, for example a
    // menu that has a table but has not yet been listed above; each one is reported by its name.
    for (const auto& [name, table] : tables) ADD_FAILURE() << "a menu without its item list here: " << name;
}
