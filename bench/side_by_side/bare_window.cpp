// The floor for the launch figures: a bare SDL2 program that opens the window
// pavonel opens (same hints, same renderer, same size and logical size), puts
// one 320 x 200 picture of 8-bit palette indices into it, presents that one
// frame, and then waits for events until it is told to quit.
//
//   bare_window                the software renderer on the window surface, as pavonel
//   bare_window accelerated    SDL's default renderer, for the measurement
//                              behind pavonel's choice
#include <SDL.h>

#include <cstdint>
#include <cstring>
#include <vector>

int main(int argc, char** argv) {
    const bool accelerated = argc > 1 && std::strcmp(argv[1], "accelerated") == 0;
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, accelerated ? "1" : "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Window* window = SDL_CreateWindow("Pavonel", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          960, 720, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) return 1;
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, accelerated ? 0 : SDL_RENDERER_SOFTWARE);
    if (!renderer) return 1;
    SDL_RenderSetLogicalSize(renderer, 320, 240);
    SDL_Texture* texture =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, 320, 200);
    if (!texture) return 1;
    SDL_ShowCursor(SDL_DISABLE);

    // One picture: palette index 1 everywhere, widened from 6 to 8 bits the way
    // the editor widens its DAC entries.
    const std::uint8_t dacBlue[3] = {0, 0, 42};
    std::uint32_t argb = 0xFF000000;
    for (int c = 0; c < 3; ++c) argb |= std::uint32_t((dacBlue[c] * 255 + 31) / 63) << (16 - 8 * c);
    const std::vector<std::uint8_t> frame(320 * 200, 1);
    void* pixels;
    int pitch;
    SDL_LockTexture(texture, nullptr, &pixels, &pitch);
    for (int y = 0; y < 200; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(pixels) + y * pitch);
        for (int x = 0; x < 320; ++x) row[x] = frame[y * 320 + x] == 1 ? argb : 0xFF000000;
    }
    SDL_UnlockTexture(texture);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    SDL_RenderPresent(renderer);

    SDL_Event event;
    while (SDL_WaitEvent(&event) && event.type != SDL_QUIT) {
    }
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
