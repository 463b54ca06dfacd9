// QALTO: reduction and analysis of two-dimensional X-ray detector images.
#include "frame/qto.hpp"

int main(int argc, char* argv[])
{
    return qto_main(argc, argv);
}
