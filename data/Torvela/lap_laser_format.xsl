<?xml version="1.0" encoding="UTF-8"?>
<!-- LAP projector data: a text file of plies, each with its contours
     ("CONTOUR" kind, point count, OPEN or CLOSED) and one "x y z" line per
     point; "END" closes a ply. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="text" encoding="UTF-8"/>
  <xsl:strip-space elements="*"/>
  <xsl:variable name="nl" select="'&#10;'"/>

  <xsl:template match="/Root">
    <xsl:value-of select="concat('LPD 1 ', Document/Unit/Length, $nl)"/>
    <xsl:for-each select="Document/ApplicationData/Ply | Document/ApplicationData/ParametricConstantCore">
      <xsl:value-of select="concat('PLY ', Step, ' ', Name, $nl)"/>
      <xsl:for-each select="ObjectData/Boundary | ObjectData/Marker | ObjectData/Direction">
        <xsl:variable name="closed" select="self::Boundary or Polydata/@closed = 'true'"/>
        <xsl:value-of select="concat('CONTOUR ', translate(local-name(), 'abcdefghijklmnopqrstuvwxyz', 'ABCDEFGHIJKLMNOPQRSTUVWXYZ'), ' ', count(Polydata/Point), ' ')"/>
        <xsl:choose>
          <xsl:when test="$closed">CLOSED</xsl:when>
          <xsl:otherwise>OPEN</xsl:otherwise>
        </xsl:choose>
        <xsl:value-of select="$nl"/>
        <xsl:for-each select="Polydata/Point">
          <xsl:value-of select="concat(X, ' ', Y, ' ', Z, $nl)"/>
        </xsl:for-each>
      </xsl:for-each>
      <xsl:value-of select="concat('END', $nl)"/>
    </xsl:for-each>
  </xsl:template>
</xsl:stylesheet>
