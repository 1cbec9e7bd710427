// cli-docs: writes the man pages of quorvane-cli, quorvane and carbelin and the bash
// completion of quorvane-cli from the programs' own grammar and help, so that neither can
// drift from what the programs accept. Run by the build; "cli-docs FOLDER".
#include <cstdio>
#include <fstream>
#include <string>

#include "cli_docs.h"

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: cli-docs FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    for (const auto& [name, text] : GeneratedDocuments()) {
        std::ofstream file(folder + "/" + name, std::ios::binary | std::ios::trunc);
        file << text;
        if (!file.flush()) {
            std::fprintf(stderr, "cli-docs: cannot write %s/%s\n", folder.c_str(), name.c_str());
            return 1;
        }
    }
    return 0;
}
