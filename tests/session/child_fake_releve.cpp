// Stands in for the statement reader in the tests: `child_fake_releve --details FILE` acts as the
// file says. "crash" aborts; "hog" allocates until refused; "block" tells page 1 of 3 and waits
// for its input to close; "progress" tells two pages, then prints the rest of the file; any
// other text is printed as the reader's answer.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc < 3)
        return 2;
    std::ifstream in(argv[argc - 1], std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    const std::string text = content.str();
    if (text.rfind("crash", 0) == 0)
        std::abort();
    if (text.rfind("hog", 0) == 0) {
        std::vector<char*> blocks;
        for (;;) {
            char* block = new char[64 << 20];
            block[0] = 1;
            blocks.push_back(block);
        }
    }
    if (text.rfind("block", 0) == 0) {
        std::cerr << "page 1/3" << std::endl;
        std::string ignored;
        while (std::getline(std::cin, ignored)) {
        }
        return 0;
    }
    std::string answer = text;
    if (text.rfind("progress\n", 0) == 0) {
        std::cerr << "page 1/2\npage 2/2" << std::endl;
        answer = text.substr(9);
    }
    std::cout << answer << std::flush;
    return answer.find("\"ok\": false") != std::string::npos ? 1 : 0;
}
