// The smallest C++ program that prints something: the floor for a process start.

#include <iostream>

int main() {
    std::cout << "Hello, world\n";
    return 0;
}
