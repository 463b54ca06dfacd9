// The lines of the help texts (qto_helptexts.cpp shows them).
#pragma once

// Each length here must match the array's definition. qto_helptexts.cpp pads every line to its
// text's width and shows the lines in order.
extern const char* const qto_text_guihelp[105];
extern const char* const qto_text_2dfithelp[86];
extern const char* const qto_text_fshelp[68];
extern const char* const qto_text_iphelp[132];
extern const char* const qto_text_macroshelp[75];
extern const char* const qto_text_vornhelp[144];
extern const char* const qto_text_pdhelp[129];
extern const char* const qto_text_reciprocalhelp[23];
extern const char* const qto_text_saxshelp[114];
extern const char* const qto_text_vechelp[38];
extern const char* const qto_text_xtalhelp[119];
extern const char* const qto_text_changes[309];
// qto_help shows these intro lines, then sections built from the command table, then the end
// lines.
extern const char* const qto_text_help_intro[379];
extern const char* const qto_text_help_end[3];
