// A stand-in for any system tool of a simulated Mac that answers at once. Started as
// PATH with arguments A B, it prints the file "PATH@A_B" (or "PATH@" when there is none for
// those arguments) and exits with 0, or with N when that file begins with a line "#status N".
// Without either file it prints nothing and exits with 1.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
    std::string answer = std::string(argv[0]) + "@";
    for (int i = 1; i < argc; ++i) {
        answer += (i > 1 ? "_" : "");
        answer += argv[i];
    }
    for (char& c : answer) {
        if (c == ' ') {
            c = '_';
        }
    }
    FILE* file = std::fopen(answer.c_str(), "rb");
    if (file == nullptr) {
        file = std::fopen((std::string(argv[0]) + "@").c_str(), "rb");
    }
    if (file == nullptr) {
        return 1;
    }
    char buffer[65536];
    int status = 0;
    std::size_t count = std::fread(buffer, 1, sizeof buffer, file);
    std::size_t start = 0;
    if (count > 8 && std::strncmp(buffer, "#status ", 8) == 0) {
        status = std::atoi(buffer + 8);
        while (start < count && buffer[start] != '\n') {
            ++start;
        }
        ++start;
    }
    while (count > 0) {
        std::fwrite(buffer + start, 1, count - start, stdout);
        start = 0;
        count = std::fread(buffer, 1, sizeof buffer, file);
    }
    std::fclose(file);
    return status;
}
