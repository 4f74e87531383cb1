#!/bin/sh
# Makes the placeholder artwork shown for tracks without a cover: seven colour gradients at 768x768,
# each with its 384x384 thumbnail (the size written before the extension), and the licence badge shown
# with them. The artwork is the project's own, released under CC0; rerun after changing it.
set -eu
out="${1:-$(dirname "$0")/../resources}"
mkdir -p "$out"

render() { # name, lavfi source
    ffmpeg -v error -y -f lavfi -i "$2" -frames:v 1 -q:v 4 "$out/$1.jpg"
    ffmpeg -v error -y -i "$out/$1.jpg" -vf scale=384:384 -q:v 4 "$out/${1}384x384.jpg"
}

i=1
for colours in \
    "c0=0x1d3557:c1=0xe63946:n=2" \
    "c0=0x264653:c1=0x2a9d8f:c2=0xe9c46a:n=3" \
    "c0=0x3d348b:c1=0x7678ed:c2=0xf7b801:n=3" \
    "c0=0x0b132b:c1=0x5bc0be:n=2" \
    "c0=0x6a040f:c1=0xdc2f02:c2=0xffba08:n=3" \
    "c0=0x22223b:c1=0x9a8c98:c2=0xf2e9e4:n=3" \
    "c0=0x003049:c1=0xd62828:c2=0xf77f00:c3=0xfcbf49:n=4"
do
    render "placeholder-$i" "gradients=s=768x768:$colours:seed=$i:x0=0:y0=0:x1=767:y1=767"
    i=$((i + 1))
done

# The badge: a plain two-tone plate, 88x31 like the usual licence buttons.
ffmpeg -v error -y -f lavfi -i "color=c=0xaab2ab:s=88x31" \
    -vf "drawbox=x=0:y=0:w=30:h=31:color=0x000000:t=fill,drawbox=x=8:y=8:w=14:h=15:color=0xffffff:t=3" \
    -frames:v 1 "$out/cclogo.png"
