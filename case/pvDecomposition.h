#ifndef pvDecomposition_h
#define pvDecomposition_h

#include <QString>

#include <string>

// A run on several cores works on the case split into parts, one per MPI
// rank: system/decomposeParDict says how, decomposePar writes the parts into
// processor0, processor1, ... and each rank reads and writes its own.

/// The dictionary's path in the case folder.
extern const char* const pvDecomposeParDictName;

/// The log of the decomposition job in the case folder.
extern const char* const pvDecomposeLogName;

/// The number of cores the form asks for: a whole number from 1 up, given as
/// digits only (blanks around them allowed). False, with `cores` unchanged,
/// for anything else ("", "0", "2.5", "four", a number past 32 bits).
bool pvReadCores(const QString& text, int& cores);

/// system/decomposeParDict for `subdomains` parts: the dictionary header of
/// the case, then slices across x ("simple" with n (N 1 1)), which keeps the
/// mesh's single cell layer in z whole and gives every part the same number
/// of cells.
std::string pvDecomposeParDictText(int subdomains);

/// Writes system/decomposeParDict; false when it could not be written.
bool pvWriteDecomposeParDict(const std::string& caseDir, int subdomains);

/// The decomposition's job line in the container: decomposePar, its whole
/// output into the decomposition log.
std::string pvDecomposeJobLine();

/// Removes every processor<N> folder of the case: the parts of an earlier
/// decomposition belong to the mesh and fields they were made from.
void pvRemoveProcessorFolders(const std::string& caseDir);

/// True when the case holds the parts of a decomposition for exactly
/// `subdomains` ranks: processor0 to processor<subdomains - 1>, each with its
/// mesh, and no other processor folder.
bool pvHasDecomposition(const std::string& caseDir, int subdomains);

/// True when the case holds a decomposed mesh (processor0 with a mesh): the
/// client's reader then reads the parts, where a parallel run writes its
/// solutions.
bool pvIsDecomposed(const std::string& caseDir);

/// Where the reader finds the case's solution folders: processor0 of a
/// decomposed case (every part has the same times), else the case folder.
std::string pvSolutionsFolder(const std::string& caseDir);

#endif
