#pragma once

// Input texts written by hand: PDB atom lines in the standard column layout and 3DNA pair lines
// in the layout of the analysis program.

#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace zelvanor::testing_support {

struct tAtomLine {
    std::string atomName = " C4'";  // the four characters of columns 13-16
    std::string residueName = "G";
    char chain = 'A';
    std::string number = "1";
    double x = 0, y = 0, z = 0;
    char altLoc = ' ';
    char insertion = ' ';
    std::string record = "ATOM";
    std::string element = "C";
    int serial = 1;
};

inline std::string AtomLine(const tAtomLine& a) {
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, "%-6s%5d %4s%c%3s %c%4s%c   %8.3f%8.3f%8.3f%6.2f%6.2f          %2s",
                  a.record.c_str(), a.serial, a.atomName.c_str(), a.altLoc, a.residueName.c_str(), a.chain,
                  a.number.c_str(), a.insertion, a.x, a.y, a.z, 1.0, 0.0, a.element.c_str());
    return buffer;
}

// P and C4' atoms of one nucleotide.
inline std::string Nucleotide(char chain, const std::string& number, const std::string& name = "G",
                              char insertion = ' ') {
    tAtomLine p{" P  ", name, chain, number, 1.0, 2.0, 3.0};
    p.insertion = insertion;
    p.element = "P";
    tAtomLine c4{" C4'", name, chain, number, 4.0, 5.0, 6.0};
    c4.insertion = insertion;
    return AtomLine(p) + "\n" + AtomLine(c4) + "\n";
}

// Nucleotides first..last of one chain.
inline std::string ChainText(char chain, int first, int last) {
    std::string text;
    for (int n = first; n <= last; ++n) text += Nucleotide(chain, std::to_string(n));
    return text + "TER\n";
}

inline const char* kPairHeader = "            Strand I                    Strand II          Helix";

// One pair line as the analysis program writes it; mark is column 72.
inline std::string PairLine(int serial, char chain1, int number1, char base1, char base2, int number2, char chain2,
                            char mark = '|', const char* symbol = "-----") {
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, "%4d   (0.002) ....>%c:%.*s%d_:[..%c]%c%s%c[..%c]:%.*s%d_:%c<.... (0.002)     %c",
                  serial, chain1, 4 - static_cast<int>(std::to_string(number1).size()), "....", number1, base1, base1,
                  symbol, base2, base2, 4 - static_cast<int>(std::to_string(number2).size()), "....", number2, chain2,
                  mark);
    return buffer;
}

// The base-pair block of a 3DNA output file: from the "RMSD of the bases" line to the first
// line of stars after it (empty when there is none).
inline std::string BlockOf(const std::string& output) {
    const std::size_t start = output.find("RMSD of the bases");
    if (start == std::string::npos) return {};
    const std::size_t stars = output.find("\n****", start);
    const std::size_t end = output.find('\n', stars + 1);
    return output.substr(start, end - start + 1);
}

inline std::string RandomBytes(std::size_t count, unsigned seed) {
    std::mt19937 engine(seed);
    std::uniform_int_distribution<int> byte(0, 255);
    std::string bytes(count, '\0');
    for (char& c : bytes) c = static_cast<char>(byte(engine));
    return bytes;
}

}  // namespace zelvanor::testing_support
