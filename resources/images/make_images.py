#!/usr/bin/python3
"""Makes the photographs of the built-in examples from scikit-image's sample photographs.

Each technique needs a picture with the fault it mends: a colour cast, a faded or dark picture,
a wrong layer colour. The faults are made here from clean public-domain or CC0 photographs, so
the pictures can be made again at any time:  python3 resources/images/make_images.py
(needs python3-skimage, python3-pil and python3-numpy; see README.md for sources and licences).
"""
import os

import numpy as np
from PIL import Image
from skimage import data

HERE = os.path.dirname(os.path.abspath(__file__))
QUALITY = 82


def fit(rgb, width=800, height=600):
    """Scales the picture to the given width and crops it to at most the given height."""
    im = Image.fromarray(rgb)
    h = round(im.height * width / im.width)
    im = im.resize((width, h), Image.LANCZOS)
    if h > height:
        top = (h - height) // 2
        im = im.crop((0, top, width, top + height))
    return np.asarray(im).astype(np.float64)


def levels(rgb, low, high, gamma=(1.0, 1.0, 1.0)):
    """Maps each channel from 0..255 onto low..high (per channel), after a gamma per channel."""
    out = np.empty_like(rgb)
    for c in range(3):
        x = (rgb[..., c] / 255.0) ** gamma[c]
        out[..., c] = low[c] + (high[c] - low[c]) * x
    return out


def save(rgb, name):
    Image.fromarray(np.clip(np.rint(rgb), 0, 255).astype(np.uint8)).save(
        os.path.join(HERE, name), quality=QUALITY, optimize=True)


def hue_shift_where_red(rgb, strength):
    """Turns the red parts of the picture (the saucer, the cup) towards purple; the rest stays."""
    r, g, b = rgb[..., 0], rgb[..., 1], rgb[..., 2]
    redness = np.clip((r - np.maximum(g, b) - 80.0) / 40.0, 0.0, 1.0)
    out = rgb.copy()
    out[..., 2] = b + strength * redness * (r - b) * 0.8
    out[..., 1] = g - strength * redness * g * 0.3
    return out


def main():
    astronaut = fit(data.astronaut())
    chelsea = fit(data.chelsea())
    coffee = fit(data.coffee())
    rocket = fit(data.rocket())
    # The grass texture is gray; coloured as withered grass, yellow-brown.
    grass_gray = fit(np.stack([data.grass()] * 3, axis=-1))

    # 1 Automatic correction: a blue cast and a flat picture.
    save(levels(astronaut, (18, 30, 60), (205, 215, 250)), "astronaut_blue.jpg")
    # 2 Grass colour: withered, yellow-brown grass that a colour region turns green.
    save(levels(grass_gray, (40, 30, 5), (235, 205, 110), (1.1, 1.2, 1.4)), "grass_yellow.jpg")
    # 3 A single colour style: a green cast over the whole picture.
    save(levels(chelsea, (10, 35, 10), (215, 255, 200)), "chelsea_green.jpg")
    # 4 A reference colour for colour and brightness: dark and purple.
    save(levels(coffee, (10, 0, 20), (170, 130, 175), (1.2, 1.3, 1.1)), "coffee_dark.jpg")
    # 5 The main object: the sky around the rocket turned cyan.
    save(levels(rocket, (0, 25, 30), (190, 250, 255)), "rocket_cyan.jpg")
    # 6 A reference white for contrast: a gray veil over the picture.
    save(levels(coffee, (70, 65, 60), (200, 195, 190)), "coffee_faded.jpg")
    # 7 Incandescent lamps: a strong orange-yellow cast.
    save(levels(astronaut, (35, 15, 0), (255, 215, 120), (0.9, 1.0, 1.3)), "astronaut_lamp.jpg")
    # 8 Brightness expansion: an underexposed picture with a slight warm cast.
    save(levels(chelsea, (5, 3, 0), (150, 130, 110), (1.3, 1.3, 1.35)), "chelsea_dark.jpg")
    # 9 The coffee: a brown cast and a gray-brown background.
    save(levels(coffee, (30, 25, 10), (225, 200, 150), (1.05, 1.1, 1.2)), "coffee_cast.jpg")
    # 10 Layer filling and transfer: the clean night picture.
    save(rocket, "rocket.jpg")
    # 11 Printing all images: three clean pictures.
    save(astronaut, "astronaut.jpg")
    save(chelsea, "chelsea.jpg")
    save(coffee, "coffee.jpg")
    # 12 Image and layer correction: a magenta cast; the suit then gets its own colour.
    save(levels(astronaut, (25, 0, 20), (255, 200, 245)), "astronaut_magenta.jpg")
    # 13 Hatching for layer correction: the red saucer and cup turned purple.
    save(hue_shift_where_red(coffee, 1.0), "coffee_purple.jpg")
    # 14 Panorama: two overlapping halves of a wider picture, the right one a little brighter.
    wide = fit(data.rocket(), 1200, 600)
    save(wide[:, :700], "rocket_left.jpg")
    save(levels(wide[:, 500:], (8, 8, 8), (255, 255, 255), (0.9, 0.9, 0.9)), "rocket_right.jpg")
    # 15 Repeated correction: two parts of one picture with the same red cast.
    warm = levels(fit(data.chelsea(), 1100, 600), (30, 5, 0), (255, 210, 180))
    save(warm[:, :800], "chelsea_red_1.jpg")
    save(warm[:, 300:], "chelsea_red_2.jpg")


if __name__ == "__main__":
    main()
