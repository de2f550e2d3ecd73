/*
 * Builds the DPL prefixes from one constant table of control character, text and line-end flag.
 * Construction and Rebuild both go through Build, which overwrites every slot, so a rebuild leaves
 * nothing of the former characters. Row order is a contract: callers count from 1, so row 14, STX
 * "F" with a line end, is DPL::FormFeed, and a row inserted before it would shift that number.
 */
#include "printers/dpl_command_table.h"

namespace {

enum TPrefix { None, Soh, Stx };
struct TEntry {
  TPrefix Prefix;
  const char* Text;
  bool LineEnd;
};

// clang-format off
constexpr TEntry Entries[TDPLCommandTable::Count] = {
    {Soh, "#", false},      {Soh, "A", false},        {Soh, "B", false},  {Soh, "C", false},  {Soh, "D", false},
    {Soh, "E", false},      {Soh, "F", false},        {Stx, "A", false},  {Stx, "B", true},   {Stx, "c", false},
    {Stx, "e", false},      {Stx, "E", false},        {Stx, "f", false},  {Stx, "F", true},   {Stx, "G", true},
    {Stx, "I", false},      {Stx, "L", true},         {Stx, "M", false},  {Stx, "m", true},   {Stx, "n", true},
    {Stx, "O", false},      {Stx, "o", true},         {Stx, "Q", true},   {Stx, "q", false},  {Stx, "r", true},
    {Stx, "w", true},       {Stx, "WF", false},       {Stx, "X", false},  {None, "A1", true}, {None, "A2", true},
    {None, "A5", true},     {None, "C", false},       {None, "c", false}, {None, "D", false}, {None, "E", true},
    {None, "H", false},     {None, "m", true},        {None, "n", true},  {None, "P", false}, {None, "Q", false},
    {None, "R", false},     {None, "rLABEL", true},   {None, "sALABEL", true}, {None, "X", true}, {None, "+", false},
    {None, "-", false},     {None, ">", false},       {None, "<", false}, {None, "^", false}, {None, "z", true},
    {None, "1X11000", false}};
// clang-format on

}  // namespace

TDPLCommandTable::TDPLCommandTable() { Build(1, 2, QByteArrayLiteral("\r")); }

void TDPLCommandTable::Rebuild(char soh, char stx) { Build(soh, stx, QByteArrayLiteral("\r\n")); }

// Row 17, STX "L" with a line end, becomes byte 2, "L", CR at construction and "~L" CR LF after
// Rebuild('^', '~').
void TDPLCommandTable::Build(char soh, char stx, const QByteArray& lineEnd) {
  for (int i = 0; i < Count; ++i) {
    const TEntry& e = Entries[i];
    QByteArray s;
    if (e.Prefix == Soh) s += soh;
    if (e.Prefix == Stx) s += stx;
    s += e.Text;
    if (e.LineEnd) s += lineEnd;
    FEntries[i] = s;
  }
}
