// A pointer for a headless wlroots compositor, which has no input devices of its own: it joins the
// seat through the virtual-pointer protocol and reads lines from its standard input:
//   click X Y   moves to X, Y of the output layout and clicks the left button there
//   move X Y    moves only
// It answers "ok" to each line once the compositor has handled it. Usage: virtual_pointer W H,
// the size of the output layout.
#define _POSIX_C_SOURCE 200809L

#include <linux/input-event-codes.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <wayland-client.h>

// The protocol's two interfaces, written out as wayland-scanner would make them.
extern const struct wl_interface zwlr_virtual_pointer_v1_interface;
static const struct wl_interface* types[] = {
    NULL, NULL, NULL, NULL, NULL, &wl_seat_interface, &zwlr_virtual_pointer_v1_interface};
static const struct wl_message pointer_requests[] = {
    {"motion", "uff", types},   {"motion_absolute", "uuuuu", types},
    {"button", "uuu", types},   {"axis", "uuf", types},
    {"frame", "", types},       {"axis_source", "u", types},
    {"axis_stop", "uu", types}, {"axis_discrete", "uufi", types},
    {"destroy", "", types},
};
const struct wl_interface zwlr_virtual_pointer_v1_interface = {"zwlr_virtual_pointer_v1", 1, 9,
                                                               pointer_requests,          0, NULL};
static const struct wl_message manager_requests[] = {
    {"create_virtual_pointer", "?on", types + 5},
    {"destroy", "", types},
};
static const struct wl_interface manager_interface = {
    "zwlr_virtual_pointer_manager_v1", 1, 2, manager_requests, 0, NULL};

enum { MOTION_ABSOLUTE = 1, BUTTON = 2, FRAME = 4 };

static struct wl_seat* seat;
static struct wl_proxy* manager;

static void global(void* data, struct wl_registry* registry, uint32_t name, const char* interface,
                   uint32_t version) {
    (void)data;
    (void)version;
    if (strcmp(interface, "wl_seat") == 0 && !seat) {
        seat = wl_registry_bind(registry, name, &wl_seat_interface, 1);
    } else if (strcmp(interface, manager_interface.name) == 0) {
        manager = wl_registry_bind(registry, name, &manager_interface, 1);
    }
}

static void global_remove(void* data, struct wl_registry* registry, uint32_t name) {
    (void)data;
    (void)registry;
    (void)name;
}

static const struct wl_registry_listener registry_listener = {global, global_remove};

static uint32_t now_ms(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (uint32_t)(t.tv_sec * 1000 + t.tv_nsec / 1000000);
}

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: virtual_pointer WIDTH HEIGHT\n");
        return 2;
    }
    const uint32_t width = (uint32_t)atoi(argv[1]);
    const uint32_t height = (uint32_t)atoi(argv[2]);
    struct wl_display* display = wl_display_connect(NULL);
    if (!display) {
        fprintf(stderr, "virtual_pointer: no Wayland display\n");
        return 1;
    }
    struct wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registry_listener, NULL);
    wl_display_roundtrip(display);
    if (!seat || !manager) {
        fprintf(stderr, "virtual_pointer: the compositor offers no virtual pointer\n");
        return 1;
    }
    struct wl_proxy* pointer =
        wl_proxy_marshal_constructor(manager, 0, &zwlr_virtual_pointer_v1_interface, seat, NULL);
    wl_display_roundtrip(display);
    setvbuf(stdout, NULL, _IOLBF, 0);
    printf("ready\n");
    char line[128];
    while (fgets(line, sizeof line, stdin)) {
        char what[16];
        unsigned x = 0, y = 0;
        if (sscanf(line, "%15s %u %u", what, &x, &y) != 3) {
            printf("bad line\n");
            continue;
        }
        wl_proxy_marshal(pointer, MOTION_ABSOLUTE, now_ms(), x, y, width, height);
        wl_proxy_marshal(pointer, FRAME);
        wl_display_roundtrip(display);
        if (strcmp(what, "click") == 0) {
            struct timespec pause = {0, 50 * 1000000};
            nanosleep(&pause, NULL);
            wl_proxy_marshal(pointer, BUTTON, now_ms(), BTN_LEFT, 1u);
            wl_proxy_marshal(pointer, FRAME);
            wl_display_roundtrip(display);
            nanosleep(&pause, NULL);
            wl_proxy_marshal(pointer, BUTTON, now_ms(), BTN_LEFT, 0u);
            wl_proxy_marshal(pointer, FRAME);
        }
        wl_display_roundtrip(display);
        printf("ok\n");
    }
    wl_display_disconnect(display);
    return 0;
}
