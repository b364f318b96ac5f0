// The 1.x interface's numbers that the ANSI edition uses.
#include "../../plugin/ansi/host/HostInterface.hpp"
#include "HostNumberCheck.hpp"

namespace {

// Each expected value is a literal, independent of HostInterface.hpp, so a constant altered there
// no longer matches its entry here.
TEST(AnsiHostNumbersTest, AreTheHostsOwn) {
    // The PF_ values are bits that get combined, PF_EDITOR | PF_DISABLEPANELS being 4 | 2 = 6; the
    // ECTL_ values are plain codes, 0 included.
    testing_support::ExpectHostNumbers({
        QUORVANTEL_HOST_NUMBER(ECTL_GETSTRING, 0),
        QUORVANTEL_HOST_NUMBER(ECTL_GETINFO, 6),
        QUORVANTEL_HOST_NUMBER(ECTL_SETPOSITION, 7),
        QUORVANTEL_HOST_NUMBER(ECTL_REDRAW, 9),
        QUORVANTEL_HOST_NUMBER(ECTL_ADDCOLOR, 18),
        QUORVANTEL_HOST_NUMBER(ECTL_GETCOLOR, 19),
        QUORVANTEL_HOST_NUMBER(EE_REDRAW, 2),
        QUORVANTEL_HOST_NUMBER(EE_CLOSE, 3),
        QUORVANTEL_HOST_NUMBER(PF_DISABLEPANELS, 2),
        QUORVANTEL_HOST_NUMBER(PF_EDITOR, 4),
        QUORVANTEL_HOST_NUMBER(FMENU_WRAPMODE, 2),
    });
}

}  // namespace
